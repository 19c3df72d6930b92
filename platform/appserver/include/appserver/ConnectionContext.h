#pragma once
// What the host's load call says about where the data lives. The base form
// fills it from its connection-context globals.

#include <QString>

namespace appserver {

struct ConnectionContext {
    /// "sqlite" or "postgresql", letter case ignored; anything else is refused.
    QString protocol;
    /// sqlite: the database file (opened read-only); postgresql: the database name.
    QString alias;
    /// postgresql: the server, "host" or "host:port" ("[::1]:5433" for an IPv6
    /// address); empty for the local socket. Not read by sqlite.
    QString server;
    /// postgresql: the login. Not read by sqlite.
    QString user;
    /// postgresql: the login's password. Handed to the database library and to
    /// nothing else: no message, log or exception carries it.
    QString password;
};

} // namespace appserver
