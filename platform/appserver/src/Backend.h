#pragma once
// A database behind the application server: runs one statement whose ":NAME"
// markers take the values of the parameters of that name, and streams the
// rows into a sink.

#include "appserver/ConnectionContext.h"
#include "data/RemoteServer.h"

#include <memory>

namespace appserver {

class Backend {
public:
    virtual ~Backend() = default;
    /// Throws rtl::Exception with the server's message when the statement is
    /// refused; rows already streamed stay with the sink.
    virtual void execute(const QString& commandText, const data::TParams& params,
                         data::RowSink& sink) = 0;
    /// Runs of statements that may share one read of the database (see
    /// data::IRemoteServer); by default each statement reads on its own.
    /// An end or a pause without a run begun does nothing. Never throw.
    virtual void beginReadRun() {}
    virtual void pauseReadRun() {}
    virtual void expireReadRun() {}
    virtual void endReadRun() {}
};

/// Connects as the context says: "sqlite" opens the alias as a database file,
/// read-only; "postgresql" connects to the server with the alias as database,
/// in a read-only session. Throws a Spanish message naming protocol, server
/// and database when it cannot (never the password), or when the protocol is
/// none of the two.
std::unique_ptr<Backend> connectBackend(const ConnectionContext& context);

std::unique_ptr<Backend> connectSqlite(const ConnectionContext& context);
std::unique_ptr<Backend> connectPostgres(const ConnectionContext& context);

} // namespace appserver
