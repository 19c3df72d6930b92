#pragma once
// The demo database on each backend, as the test fixture prepares it: an
// SQLite file written by qti-gendb, and a throwaway PostgreSQL server loaded
// with the same data (see pg_cluster.sh).

#include "appserver/ConnectionContext.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <string>

namespace testdb {

inline const char* const kBackends[] = {"sqlite", "postgresql"};

/// Names the cases of a test over kBackends after the backend.
inline std::string backendName(const ::testing::TestParamInfo<const char*>& info) {
    return info.param;
}

/// The context that reaches the demo database on the backend; nullopt, with
/// the reason in whyNot, when that backend is not available to the tests.
/// Without the fixture's SQLite file, this process writes one of its own.
std::optional<appserver::ConnectionContext> demoContext(const QString& backend, QString* whyNot);

/// A port on the loopback interface where nothing listens.
int unusedPort();

} // namespace testdb
