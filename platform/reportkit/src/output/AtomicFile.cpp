/*
 * Replaces a target only once its new contents are complete, so a failed or cancelled write leaves
 * the old file in place. One function hands the writer a path, for code that opens files itself;
 * the other hands it an open device. Both report failures under the target's name and let a
 * cancellation through as it is.
 */
#include "AtomicFile.h"

#include "reportkit/Progress.h"
#include "rtl/Exceptions.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace reportkit {

namespace {

[[noreturn]] void cannotWrite(const QString& target, const QString& reason) {
    throw rtl::Exception(
        QStringLiteral("No se pudo escribir el archivo \"%1\": %2").arg(target, reason));
}

// The permissions a new file gets from the user's umask, or those of the file
// being replaced.
void givePermissions(const QString& temporary, const QString& target) {
    const QFileInfo existing(target);
    if (existing.exists()) {
        QFile::setPermissions(temporary, existing.permissions());
        return;
    }
    // umask() can be read only by setting it, so the old value goes back at once. With a mask of
    // 022 a new file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(temporary).constData(), 0666 & ~mask);
}

} // namespace

void writeThroughTemporary(const QString& target,
                           const std::function<void(const QString& temporaryPath)>& write) {
    const QFileInfo info(target);
    // In the target's own folder, because rename() cannot cross file systems.
    QTemporaryFile temporary(info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() +
                                                         QStringLiteral(".XXXXXX")));
    // The file must outlive this object to be renamed; the failure paths below remove it
    // themselves.
    temporary.setAutoRemove(false);
    if (!temporary.open())
        cannotWrite(target, temporary.errorString());
    const QString path = temporary.fileName();
    temporary.close();
    try {
        write(path);
    } catch (const ECancelled&) {
        QFile::remove(path);
        throw;
    } catch (const rtl::Exception& e) {
        QFile::remove(path);
        cannotWrite(target, e.message());
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    // Before the rename, while the target's name still leads to the old file and its permissions.
    givePermissions(path, target);
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) !=
        0) {
        // Taken before remove(), which may change errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(path);
        cannotWrite(target, reason);
    }
}

void writeAtomically(const QString& target, const std::function<void(QIODevice& out)>& write) {
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(target, file.errorString());
    try {
        write(file);
    } catch (const ECancelled&) {
        file.cancelWriting();
        throw;
    } catch (const rtl::Exception& e) {
        file.cancelWriting();
        cannotWrite(target, e.message());
    }
    // commit() also fails if an earlier write to the device failed, and then leaves the target
    // alone.
    if (!file.commit())
        cannotWrite(target, file.errorString());
}

} // namespace reportkit
