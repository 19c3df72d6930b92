/*
 * Turns a backend name into the settings a connection needs to reach the demo data. SQLite needs
 * just a file path, while PostgreSQL takes its server, database and login from a text file in the
 * state directory. A second file there, which marks the server as unavailable, is looked at first
 * and ends the search with its text as the reason. A separate helper asks the system for a free
 * port number.
 */
#include "TestDatabases.h"

#include "Generator.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace testdb {

namespace {

// Where the test fixture leaves the databases (set by the build).
QString stateDir() {
    return QString::fromUtf8(QTI_APPSERVER_DB);
}

QString sqliteFile() {
    const QString fixture = stateDir() + QStringLiteral("/demo.sqlite");
    if (QFile::exists(fixture))
        return fixture;
    // Static, so the file is generated once per process and later calls share it; the directory is
    // removed when the process ends normally.
    static std::unique_ptr<QTemporaryDir> own;
    if (!own) {
        own = std::make_unique<QTemporaryDir>();
        gendb::writeSqlite(own->filePath(QStringLiteral("demo.sqlite")), gendb::Options());
    }
    return own->filePath(QStringLiteral("demo.sqlite"));
}

} // namespace

std::optional<appserver::ConnectionContext> demoContext(const QString& backend, QString* whyNot) {
    appserver::ConnectionContext context;
    context.protocol = backend;
    if (backend == u"sqlite") {
        context.alias = sqliteFile();
        return context;
    }
    // This file wins over connection settings that may also be present, and its contents become
    // part of the skip message.
    QFile unavailable(stateDir() + QStringLiteral("/unavailable"));
    if (unavailable.open(QIODevice::ReadOnly)) {
        *whyNot = QStringLiteral("PostgreSQL no disponible: ") +
                  QString::fromUtf8(unavailable.readAll()).trimmed();
        return std::nullopt;
    }
    QFile file(stateDir() + QStringLiteral("/connection"));
    if (!file.open(QIODevice::ReadOnly)) {
        *whyNot = QStringLiteral("no hay servidor PostgreSQL de pruebas (lo arranca ctest con el "
                                 "fixture appserver_db)");
        return std::nullopt;
    }
    QString host, port;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Splits at the first equals sign, so a value may itself contain one: key=a=b gives a=b.
        // Lines with an unknown key are ignored.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == u"host")
            host = value;
        else if (key == u"port")
            port = value;
        else if (key == u"database")
            context.alias = value;
        else if (key == u"user")
            context.user = value;
        else if (key == u"password")
            context.password = value;
    }
    context.server = host + QLatin1Char(':') + port;
    return context;
}

int unusedPort() {
    // Bind to port 0 to get a free port, and give it back: nothing listens on
    // it afterwards.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 from the zero initialisation lets the system choose; getsockname then reads the
    // choice back, which has to happen before the socket is closed.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The socket address holds the port in network byte order.
    return ntohs(address.sin_port);
}

} // namespace testdb
