#pragma once
// The two databases the generator writes.

#include "Target.h"
#include "appserver/Postgres.h"
#include "appserver/Sqlite.h"

#include <memory>

namespace gendb {

/// Inserts through one prepared statement per table; fixed-width texts are
/// stored padded to their width, as PostgreSQL stores them.
std::unique_ptr<Target> sqliteTarget(appserver::sqlite::Database& db);

/// Loads each table with COPY.
std::unique_ptr<Target> postgresTarget(appserver::pg::Connection& conn);

} // namespace gendb
