/*
 * Writes a target by way of a temporary file in the same folder. Both public functions go through
 * replaceTarget and differ in what the writer gets, a path or a QIODevice. replaceTarget checks
 * the target, lets the writer fill the temporary file, gives it its permissions and commits it, in
 * that order. Failures of the temporary file or the writer are rethrown with the target's name,
 * and an interruption becomes ECancelled.
 */
#include "AtomicFile.h"

#include "reportkit/Progress.h"
#include "rtl/Exceptions.h"
#include "rtl/MessageValue.h"
#include "rtl/TemporaryFile.h"
#include "rtl/WriteTarget.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace reportkit {

namespace {

// Both values go into one arg call, so a "%2" in a file name is not taken for a place marker.
[[noreturn]] void cannotWrite(const QString& target, const QString& reason) {
    throw rtl::Exception(QStringLiteral("No se pudo escribir el archivo \"%1\": %2")
                             .arg(rtl::MessageValue(target), reason));
}

// The permissions a new file gets from the user's umask, or those of the file
// being replaced.
void givePermissions(const QString& temporary, const QString& target) {
    const QFileInfo existing(target);
    if (existing.exists()) {
        QFile::setPermissions(temporary, existing.permissions());
        return;
    }
    // The umask can be read only by setting it, so the second call puts it back. A mask of 022
    // gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(temporary).constData(), 0666 & ~mask);
}

// The temporary file as a device, for writers of a QIODevice.
class TemporaryDevice final : public QIODevice {
public:
    explicit TemporaryDevice(rtl::TemporaryFile& file)
        : file_(file) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // QIODevice reports failure by return value, so the exception stops here and its message
        // stays as the error string for the writer.
        try {
            file_.write(QByteArrayView(data, size));
            return size;
        } catch (const rtl::Exception& e) {
            setErrorString(e.message());
            return -1;
        }
    }

private:
    rtl::TemporaryFile& file_;
};

void replaceTarget(const QString& target, const std::function<void(rtl::TemporaryFile&)>& write) {
    rtl::CheckWriteTarget(target);
    const QFileInfo info(target);
    std::optional<rtl::TemporaryFile> temporary;
    try {
        temporary.emplace(info.absolutePath(),
                          QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX"));
    } catch (const rtl::Exception& e) {
        cannotWrite(target, e.message());
    }
    // Whatever a writer makes of a write cut short by Ctrl-C or SIGTERM, the
    // export is abandoned.
    try {
        write(*temporary);
    } catch (const ECancelled&) {
        throw;
    } catch (const rtl::Exception& e) {
        if (temporary->interrupted())
            throw ECancelled();
        cannotWrite(target, e.message());
    }
    // Checked after a normal return too, since a writer may ignore a failed write.
    if (temporary->interrupted())
        throw ECancelled();
    // Must come before the commit: the permissions are read from the old target while it still
    // exists.
    givePermissions(temporary->path(), target);
    try {
        temporary->commit(target);
    } catch (const rtl::Exception& e) {
        if (temporary->interrupted())
            throw ECancelled();
        cannotWrite(target, e.message());
    }
}

} // namespace

void writeThroughTemporary(const QString& target,
                           const std::function<void(const QString& temporaryPath)>& write) {
    replaceTarget(target, [&](rtl::TemporaryFile& temporary) { write(temporary.path()); });
}

void writeAtomically(const QString& target, const std::function<void(QIODevice& out)>& write) {
    replaceTarget(target, [&](rtl::TemporaryFile& temporary) {
        TemporaryDevice device(temporary);
        write(device);
    });
}

} // namespace reportkit
