// The SQLite file the connection names: what it refuses, and the read-only
// surroundings it still reads.
#include "Backend.h"
#include "RecordingSink.h"
#include "WriteFailures.h"
#include "appserver/Sqlite.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

using testsupport::writeFile;

appserver::ConnectionContext sqliteAt(const QString& alias) {
    appserver::ConnectionContext context;
    context.protocol = u"sqlite"_s;
    context.alias = alias;
    return context;
}

QString refusal(const QString& alias) {
    try {
        appserver::connectBackend(sqliteAt(alias));
        return u"(connected)"_s;
    } catch (const rtl::Exception& e) {
        return e.message();
    }
}

// A database with the company table and one company, in `mode`'s journal.
void payrollDatabase(const QString& path, const char* journalMode = "DELETE") {
    appserver::sqlite::Database db(path, appserver::sqlite::Database::Mode::ReadWriteCreate);
    db.exec(QByteArray("PRAGMA journal_mode = ") + journalMode);
    db.exec("CREATE TABLE GN_EMPRE (COD_EMPR INTEGER PRIMARY KEY, NOM_EMPR VARCHAR(60));"
            "INSERT INTO GN_EMPRE VALUES (1, 'Comercial')");
}

const QString kWhatToDo = u" Indique en el alias el archivo de la base de datos de nómina."_s;

} // namespace

TEST(DatabaseFile, WhatIsNoPayrollDatabaseIsRefusedWithWhatToDo) {
    // An empty file, /dev/null and an empty alias gave "no such table:
    // GN_EMPRE", a file of text "file is not a database".
    QTemporaryDir dir;
    writeFile(dir.filePath(u"vacio.sqlite"_s), {});
    writeFile(dir.filePath(u"texto.sqlite"_s), "Nómina de enero\n");
    {
        appserver::sqlite::Database other(dir.filePath(u"otra.sqlite"_s),
                                          appserver::sqlite::Database::Mode::ReadWriteCreate);
        other.exec("CREATE TABLE CLIENTES (ID INTEGER)");
    }
    struct Case {
        const char* why;
        QString alias;
        QString reason;
    };
    const QString noCompanies =
        u"el archivo no es una base de datos de nómina: no tiene la tabla de empresas GN_EMPRE."_s;
    const Case cases[] = {
        {"an empty alias", QString(), u"el alias de la conexión está vacío."_s},
        {"a missing file", dir.filePath(u"no-hay.sqlite"_s), u"el archivo no existe."_s},
        {"an empty file", dir.filePath(u"vacio.sqlite"_s), noCompanies},
        {"another program's database", dir.filePath(u"otra.sqlite"_s), noCompanies},
        {"a file of text", dir.filePath(u"texto.sqlite"_s),
         u"el archivo no es una base de datos de nómina (no es una base de datos SQLite)."_s},
        {"a device", u"/dev/null"_s,
         u"no es un archivo común (es un dispositivo, una tubería o un conector), así que no es "
         "una base de datos de nómina."_s},
        {"a folder", dir.path(), u"es una carpeta, no una base de datos de nómina."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(refusal(c.alias),
                  u"No se pudo conectar con la base de datos \"%1\" (protocolo sqlite, servidor "
                  "local): %2"_s.arg(c.alias, c.reason + kWhatToDo));
    }
}

TEST(DatabaseFile, APipeIsRefusedInsteadOfBlockingForever) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"nomina.sqlite"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // In a child with an alarm: the open used to wait for a writer forever.
    EXPECT_EXIT(
        {
            ::alarm(60);
            const QString m = refusal(fifo);
            std::exit(m.contains(u"no es un archivo común"_s) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(DatabaseFile, AWalDatabaseWhoseFolderCannotBeWrittenIsReadAllTheSame) {
    // A reader of a database in write-ahead-log mode makes "-shm" beside it;
    // where it cannot (a read-only folder or disk), the open failed with
    // "unable to open database file". A "-shm" that is a dangling link makes
    // the same failure without privileges: SQLite opens it without following
    // links.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"nomina.sqlite"_s);
    payrollDatabase(path, "WAL");
    ASSERT_FALSE(QFile::exists(path + u"-wal"_s)) << "closed cleanly: nothing left in the log";
    ASSERT_TRUE(QFile::link(dir.filePath(u"no-hay/shm"_s), path + u"-shm"_s));

    std::unique_ptr<appserver::Backend> backend = appserver::connectBackend(sqliteAt(path));
    RecordingSink rows;
    backend->execute(u"SELECT NOM_EMPR FROM GN_EMPRE"_s, data::TParams(), rows);
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0], Cell(QByteArray("Comercial")));
}

TEST(DatabaseFile, AWalDatabaseWithChangesItCannotReadIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"nomina.sqlite"_s);
    payrollDatabase(path, "WAL");
    writeFile(path + u"-wal"_s, QByteArray(4096, 'x')); // changes not yet copied back
    ASSERT_TRUE(QFile::link(dir.filePath(u"no-hay/shm"_s), path + u"-shm"_s));
    const QString m = refusal(path);
    EXPECT_TRUE(m.contains(u"la base de datos tiene cambios pendientes en \"%1-wal\""_s.arg(path)))
        << m.toStdString();
}

TEST(DatabaseFile, AWalDatabaseOnAReadOnlyDiskIsRead) {
    // The real surroundings: a read-only bind mount (needs the right to mount).
    QTemporaryDir dir, view;
    const QString path = dir.filePath(u"nomina.sqlite"_s);
    payrollDatabase(path, "WAL");
    const QByteArray from = QFile::encodeName(dir.path()), to = QFile::encodeName(view.path());
    if (::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "mounting needs privileges";
    const bool readOnly =
        ::mount(nullptr, to.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    if (readOnly) {
        std::unique_ptr<appserver::Backend> backend =
            appserver::connectBackend(sqliteAt(view.filePath(u"nomina.sqlite"_s)));
        RecordingSink rows;
        backend->execute(u"SELECT COD_EMPR FROM GN_EMPRE"_s, data::TParams(), rows);
        EXPECT_EQ(rows.rows.size(), 1u);
    }
    ::umount2(to.constData(), MNT_DETACH);
    if (!readOnly)
        GTEST_SKIP() << "the mount could not be made read-only";
}
