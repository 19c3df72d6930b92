/*
 * Opens the payroll database for reading and turns the usual wrong choices of file into messages
 * that the user can act on. The checks run from cheap to costly: the path and kind of file first,
 * then the open itself, then a query for the company table. Only a connection that passes all of
 * them is returned.
 */
#include "PayrollFile.h"

#include "rtl/Exceptions.h"
#include "rtl/MessageValue.h"

#include <sys/stat.h>

#include <QFile>

namespace appserver {

namespace {

const QString kWhatToDo =
    QStringLiteral("Indique en el alias el archivo de la base de datos de nómina.");

// The advice is appended after a blank, so each reason has to be a sentence with its own full
// stop.
[[noreturn]] void refuse(const QString& reason) {
    throw rtl::Exception(reason + QLatin1Char(' ') + kWhatToDo);
}

void checkIsFile(const QString& path) {
    if (path.isEmpty())
        refuse(QStringLiteral("el alias de la conexión está vacío."));
    struct stat s {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        refuse(QStringLiteral("el archivo no existe."));
    if (S_ISDIR(s.st_mode))
        refuse(QStringLiteral("es una carpeta, no una base de datos de nómina."));
    if (!S_ISREG(s.st_mode))
        refuse(QStringLiteral("no es un archivo común (es un dispositivo, una tubería o un "
                              "conector), así que no es una base de datos de nómina."));
}

// The file's header says write-ahead-log mode (both format versions 2).
bool inWalMode(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    // The explicit length of 16 keeps the signature's closing zero byte in the comparison.
    return header.size() == 20 && header.startsWith(QByteArrayView("SQLite format 3\0", 16)) &&
           header[18] == 2 && header[19] == 2;
}

sqlite::Database openReadOnly(const QString& path) {
    try {
        return sqlite::Database(path, sqlite::Database::Mode::ReadOnly);
    } catch (const sqlite::Error& e) {
        // The low byte of an extended result code is its primary code: 526, a variant of
        // SQLITE_CANTOPEN, gives 526 & 0xFF = 14.
        if ((e.code() & 0xFF) == SQLITE_NOTADB)
            refuse(QStringLiteral("el archivo no es una base de datos de nómina (no es una base "
                                  "de datos SQLite)."));
        // Only a log-mode file that could not be opened goes on to the immutable fallback; other
        // errors leave unchanged.
        if ((e.code() & 0xFF) != SQLITE_CANTOPEN || !inWalMode(path))
            throw;
    }
    // A reader of a log-mode database makes its shared-memory file beside it;
    // where it cannot, the file is read as it is, which is all of it unless
    // the log holds changes not yet copied back.
    if (QFile(path + QStringLiteral("-wal")).size() > 0)
        throw rtl::Exception(
            QStringLiteral("la base de datos tiene cambios pendientes en \"%1\" y no se pueden "
                           "leer sin escribir en su carpeta. Ábrala una vez con un programa que "
                           "pueda escribir en la carpeta, o copie la base de datos a una carpeta "
                           "con permiso de escritura.")
                .arg(rtl::MessageValue(path + QStringLiteral("-wal"))));
    // Reached only when the log is missing or empty, since QFile gives size 0 for both.
    return sqlite::Database(path, sqlite::Database::Mode::Immutable);
}

} // namespace

sqlite::Database openPayrollFile(const QString& path) {
    checkIsFile(path);
    sqlite::Database db = openReadOnly(path);
    sqlite::Statement companies(
        db,
        "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'GN_EMPRE' COLLATE NOCASE");
    if (!companies.step())
        refuse(QStringLiteral("el archivo no es una base de datos de nómina: no tiene la tabla de "
                              "empresas GN_EMPRE."));
    // The caller receives the same sqlite3 handle, so the statement above still belongs to an open
    // connection when it is destroyed on return.
    return db;
}

} // namespace appserver
