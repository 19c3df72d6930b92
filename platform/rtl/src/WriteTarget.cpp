/*
 * Refuses, with an exception that gives the reason, output paths that are folders, special files,
 * in a missing folder or in use as protected files. ProtectedFile objects list a path in
 * gProtected while they live, and CheckWriteTarget compares its target with that list under
 * gMutex. A file must therefore be protected before the check runs.
 */
#include "rtl/WriteTarget.h"

#include "rtl/Exceptions.h"
#include "rtl/MessageValue.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <vector>

namespace rtl {

namespace {

// Appended to each protected path: for data.db, data.db-wal is refused too, even before it exists.
const char* const kCompanions[] = {"", "-wal", "-shm", "-journal"};

std::mutex gMutex;
std::vector<QString> gProtected; // as given, one entry per ProtectedFile

// The path with its folder's links resolved, for files that may not exist.
QString resolved(const QString& path) {
    // Only the folder is made canonical, since Qt returns an empty canonical path for a file that
    // does not exist. A link in the last component stays; sameFile covers it.
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

bool sameFile(const QString& a, const struct stat& b) {
    struct stat s {};
    // Device and inode identify a file under any name, so hard and symbolic links to it match.
    return ::stat(QFile::encodeName(a).constData(), &s) == 0 && s.st_dev == b.st_dev &&
           s.st_ino == b.st_ino;
}

bool isProtected(const QString& path, const struct stat* existing) {
    const QString target = resolved(path);
    const std::lock_guard lock(gMutex);
    for (const QString& file : gProtected) {
        for (const char* suffix : kCompanions) {
            const QString companion = file + QString::fromLatin1(suffix);
            // A null existing means the target is not there yet, which leaves only the paths to
            // compare.
            if (resolved(companion) == target || (existing && sameFile(companion, *existing)))
                return true;
        }
    }
    return false;
}

[[noreturn]] void refuse(const QString& path, const QString& why) {
    throw Exception(
        QStringLiteral("No se puede escribir el archivo \"%1\": %2").arg(MessageValue(path), why));
}

} // namespace

void CheckWriteTarget(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat s {};
    // stat follows links, so a link to a folder counts as a folder.
    const bool exists = ::stat(name.constData(), &s) == 0;
    if (exists && S_ISDIR(s.st_mode))
        refuse(path,
               QStringLiteral("es una carpeta. Indique el nombre de un archivo dentro de ella."));
    if (exists && !S_ISREG(s.st_mode))
        refuse(path, QStringLiteral("no es un archivo común (es un dispositivo, una tubería o un "
                                    "conector). Elija otro nombre de archivo."));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        refuse(path, QStringLiteral("no existe la carpeta \"%1\". Elija una carpeta existente.")
                         .arg(MessageValue(folder)));
    if (isProtected(path, exists ? &s : nullptr))
        refuse(path, QStringLiteral("es un archivo de la base de datos que usa el reporte. Elija "
                                    "otro nombre de archivo."));
}

ProtectedFile::ProtectedFile(const QString& path)
    : path_(QFileInfo(path).absoluteFilePath()) {
    const std::lock_guard lock(gMutex);
    gProtected.push_back(path_);
}

ProtectedFile::~ProtectedFile() {
    const std::lock_guard lock(gMutex);
    // Erases one entry only: with two objects on the same path, it stays protected until both are
    // gone.
    const auto it = std::find(gProtected.begin(), gProtected.end(), path_);
    if (it != gProtected.end())
        gProtected.erase(it);
}

} // namespace rtl
