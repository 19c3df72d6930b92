/*
 * Hands a writer the temporary file of an rtl::FileReplacement, as a path or as a QIODevice, and
 * commits it once the writer returns. Writer and commit share one error path in replaceTarget,
 * which turns an interruption into ECancelled and other rtl errors into a message with the
 * target's name.
 */
#include "ExportFile.h"

#include "reportkit/Progress.h"
#include "rtl/Exceptions.h"
#include "rtl/FileReplacement.h"
#include "rtl/MessageValue.h"

#include <optional>

namespace reportkit {

namespace {

[[noreturn]] void cannotWrite(const QString& target, const QString& reason) {
    throw rtl::Exception(QStringLiteral("No se pudo escribir el archivo \"%1\": %2")
                             .arg(rtl::MessageValue(target), reason));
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
    // A failed write returns -1 with the reason as error string; a writer that wants the export to
    // fail must check for it and throw.
    qint64 writeData(const char* data, qint64 size) override {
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
    // A refused target passes with the refusal's own message.
    std::optional<rtl::FileReplacement> file;
    // Only EFileNotWritten is reworded here; other exceptions of the constructor reach the caller
    // unchanged.
    try {
        file.emplace(target);
    } catch (const rtl::EFileNotWritten& e) {
        cannotWrite(target, e.message());
    }
    // Whatever a writer makes of a write cut short by Ctrl-C or SIGTERM, the
    // export is abandoned.
    try {
        write(file->temporary());
        file->commit();
    } catch (const ECancelled&) {
        throw;
    } catch (const rtl::Exception& e) {
        // An interruption can surface as an ordinary write error, so it is asked for before the
        // error is reported as one.
        if (file->interrupted())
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
    // The device lives only inside this call, so it is gone before replaceTarget commits the file.
    replaceTarget(target, [&](rtl::TemporaryFile& temporary) {
        TemporaryDevice device(temporary);
        write(device);
    });
}

} // namespace reportkit
