/*
 * Checks which paths CheckWriteTarget lets an export write to, and how its refusals are worded.
 * Paths go through refusal(), which gives no value when the target is allowed and the exception's
 * message when it is not. The files, links and pipe are real ones in a temporary folder. A
 * ProtectedFile marks the database as off limits for as long as it is in scope, so the same path
 * is refused inside that scope and allowed after it.
 */
#include "rtl/WriteTarget.h"

#include "rtl/Exceptions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Only rtl::Exception counts as a refusal; an exception of another type passes through and fails
// the test.
std::optional<QString> refusal(const QString& path) {
    try {
        rtl::CheckWriteTarget(path);
        return std::nullopt;
    } catch (const rtl::Exception& e) {
        return e.message();
    }
}

// The ASSERT needs a function that returns void, and when it fails it leaves touch() only, not the
// test that called it.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(CheckWriteTarget, RefusesWhatMustNotBeReplacedAndSaysWhatToDo) {
    QTemporaryDir dir;
    const QString database = dir.filePath(u"nomina.sqlite"_s);
    touch(database);
    touch(dir.filePath(u"reporte.pdf"_s));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"carpeta.pdf"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(u"tuberia.pdf"_s)).constData(), 0600), 0);
    // A hard link is a second name for the same file, so comparing path texts could not tell that
    // it is the database.
    ASSERT_EQ(::link(QFile::encodeName(database).constData(),
                     QFile::encodeName(dir.filePath(u"enlace.pdf"_s)).constData()),
              0);
    ASSERT_TRUE(QFile::link(database, dir.filePath(u"simbolico.pdf"_s)));
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(u"otra"_s)));
    // Must outlive the loop below: the cases that expect ofTheDatabase hold only while this guard
    // exists.
    const rtl::ProtectedFile guard(database);

    const QString isFolder = u"es una carpeta. Indique el nombre de un archivo dentro de ella."_s;
    const QString notRegular = u"no es un archivo común"_s;
    const QString ofTheDatabase = u"es un archivo de la base de datos que usa el reporte. Elija "
                                  "otro nombre de archivo."_s;
    struct Case {
        const char* why;
        QString path;
        std::optional<QString> reason; // the end of the message; none: allowed
    };
    // The -wal and -journal files are never created here, so the refusal has to come from their
    // names beside the guarded database.
    const Case cases[] = {
        {"a new file in an existing folder", dir.filePath(u"nuevo.pdf"_s), std::nullopt},
        {"an existing file gets replaced", dir.filePath(u"reporte.pdf"_s), std::nullopt},
        {"a folder would make the export's dialog wait forever", dir.filePath(u"carpeta.pdf"_s),
         isFolder},
        {"a device", u"/dev/null"_s, notRegular},
        {"a pipe would block the writer", dir.filePath(u"tuberia.pdf"_s), notRegular},
        {"a missing folder", dir.filePath(u"no-hay/reporte.pdf"_s),
         u"no existe la carpeta \""_s + dir.filePath(u"no-hay"_s) +
             u"\". Elija una carpeta existente."_s},
        {"the database itself (--alias x.pdf --export x.pdf)", database, ofTheDatabase},
        {"its write-ahead log", database + u"-wal"_s, ofTheDatabase},
        {"its rollback journal", database + u"-journal"_s, ofTheDatabase},
        {"the database through a hard link", dir.filePath(u"enlace.pdf"_s), ofTheDatabase},
        {"the database through a symbolic link", dir.filePath(u"simbolico.pdf"_s), ofTheDatabase},
        {"the database through a linked folder", dir.filePath(u"otra/nomina.sqlite"_s),
         ofTheDatabase},
        {"a relative path to the database", QDir::current().relativeFilePath(database),
         ofTheDatabase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<QString> message = refusal(c.path);
        // Ends the test on a mismatch, which is what makes reading *c.reason further down valid: a
        // message then implies a reason.
        ASSERT_EQ(message.has_value(), c.reason.has_value())
            << message.value_or(u""_s).toStdString();
        if (!message)
            continue;
        // The message quotes the path as the caller gave it, even when it is relative or leads to
        // the database through a link.
        EXPECT_TRUE(
            message->startsWith(u"No se puede escribir el archivo \""_s + c.path + u"\": "_s))
            << message->toStdString();
        EXPECT_TRUE(message->contains(*c.reason)) << message->toStdString();
    }
}

TEST(CheckWriteTarget, TheDatabaseIsFreeOnceNothingGuardsIt) {
    QTemporaryDir dir;
    const QString database = dir.filePath(u"nomina.sqlite"_s);
    touch(database);
    {
        const rtl::ProtectedFile guard(database);
        const rtl::ProtectedFile second(database); // two connections to one file
        EXPECT_TRUE(refusal(database));
    }
    // Both guards ended with the block above, so nothing holds the path any more.
    EXPECT_FALSE(refusal(database));
}

TEST(CheckWriteTarget, ALongPathIsQuotedShort) {
    // 1016 characters, with a terminal escape sequence near the end. The message must come out
    // under 300 and without the escape character, so it can't quote the path whole.
    const QString path = u"/no-hay/"_s + QString(1000, u'x') + u"\x1b[2J.pdf"_s;
    const std::optional<QString> message = refusal(path);
    ASSERT_TRUE(message);
    EXPECT_LT(message->size(), 300);
    EXPECT_FALSE(message->contains(QChar(0x1b)));
}
