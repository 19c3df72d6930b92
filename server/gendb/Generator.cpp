/*
 * Writes the generated data set either to a SQLite file or to a PostgreSQL database and returns
 * the rows counted per table. Both paths validate the options first, open a transaction, let
 * generate() create the schema and fill it through a target adapter, then commit. For SQLite the
 * finished file takes its final name by a rename; for PostgreSQL the transaction itself keeps a
 * failed load from showing.
 */
#include "Generator.h"

#include "Target.h"
#include "Targets.h"
#include "rtl/Exceptions.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace gendb {

namespace {

// Removes the temporary database unless it was moved into place.
struct TemporaryFile {
    QString path;
    bool keep = false;
    ~TemporaryFile() {
        if (!keep)
            QFile::remove(path);
    }
};

QStringList schemaTables() {
    // The table name must directly follow CREATE TABLE in the schema text, because the pattern
    // captures the next word.
    static const QRegularExpression create(QStringLiteral("CREATE\\s+TABLE\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    auto it = create.globalMatch(QString::fromUtf8(schemaSql()));
    while (it.hasNext())
        tables << it.next().captured(1);
    return tables;
}

} // namespace

Counts writeSqlite(const QString& path, const Options& options) {
    options.validate();
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        throw rtl::Exception(
            QStringLiteral("No se pudo crear la carpeta %1").arg(target.absolutePath()));
    TemporaryFile temporary{target.absoluteFilePath() +
                            QStringLiteral(".tmp-%1").arg(qint64(::getpid()))};
    // A file left by an earlier process with the same number would otherwise be opened with its
    // old tables.
    QFile::remove(temporary.path);
    Counts counts;
    {
        // The inner block closes the database before the rename below moves its file.
        appserver::sqlite::Database db(temporary.path,
                                       appserver::sqlite::Database::Mode::ReadWriteCreate);
        // A file that is renamed into place only when complete needs no journal.
        db.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN");
        counts = generate(*sqliteTarget(db), options);
        db.exec("COMMIT; ANALYZE");
    }
    std::error_code error;
    std::filesystem::rename(temporary.path.toStdString(), target.absoluteFilePath().toStdString(),
                            error);
    if (error)
        throw rtl::Exception(QStringLiteral("No se pudo escribir %1: %2")
                                 .arg(path, QString::fromLocal8Bit(error.message().c_str())));
    temporary.keep = true;
    return counts;
}

Counts writePostgres(const QString& conninfo, const Options& options, bool replace) {
    options.validate();
    const QByteArray info = conninfo.toUtf8();
    char* parseError = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(info.constData(), &parseError);
    if (!parsed) {
        // The message is copied before PQfreemem releases the buffer it came from.
        const QString message = QString::fromUtf8(parseError ? parseError : "");
        PQfreemem(parseError);
        throw rtl::Exception(
            QStringLiteral("Cadena de conexión no válida: %1").arg(message.trimmed()));
    }
    bool hasPassword = false;
    // The array ends at an entry with a null keyword. An empty password counts as none.
    for (PQconninfoOption* o = parsed; o->keyword; ++o)
        hasPassword = hasPassword || (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val);
    PQconninfoFree(parsed);
    if (hasPassword)
        throw rtl::Exception(QStringLiteral(
            "La cadena de conexión no debe llevar la contraseña: désela por PGPASSWORD o por el "
            "archivo de contraseñas de PostgreSQL"));

    appserver::pg::Connection conn({{"dbname", info}, {"client_encoding", "UTF8"}}, true);
    conn.exec("BEGIN");
    // One statement drops all the listed tables, so references among them do not block it, and a
    // later failure rolls the drop back.
    if (replace)
        conn.exec("DROP TABLE IF EXISTS " + schemaTables().join(QStringLiteral(", ")).toUtf8());
    // The fixed-width columns name this collation (built into SQLite).
    conn.exec("CREATE COLLATION IF NOT EXISTS rtrim (LOCALE = 'C')");
    Counts counts = generate(*postgresTarget(conn), options);
    conn.exec("COMMIT");
    // Runs after the commit, so a failure here leaves the rows in place.
    conn.exec("ANALYZE");
    return counts;
}

} // namespace gendb
