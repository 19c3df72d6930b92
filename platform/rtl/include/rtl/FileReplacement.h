#pragma once
// A file the program writes under the user's name: written whole beside the
// target and put in its place once complete, or not at all.

#include "rtl/Exceptions.h"
#include "rtl/TemporaryFile.h"

#include <QString>

#include <optional>

namespace rtl {

/// A file could not be written: message() is the reason alone
/// (FileErrorReason), for the caller to say in its own words which file.
class EFileNotWritten : public Exception {
public:
    using Exception::Exception;
};

/// The new content of `target`, being written: a temporary file in the
/// target's folder (so that the rename stays on one file system), hidden and
/// named after it (".reporte.pdf.XXXXXX"). Without commit() the temporary
/// goes and the target stays as it was.
class FileReplacement {
public:
    /// Refuses `target` as CheckWriteTarget does (its rtl::Exception, with
    /// the whole message), then creates the temporary; throws
    /// EFileNotWritten when it cannot.
    explicit FileReplacement(const QString& target);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    const QString& target() const { return target_; }
    /// Where the writer writes.
    TemporaryFile& temporary() { return *temporary_; }
    /// A termination signal arrived meanwhile: the replacement is void.
    bool interrupted() const { return temporary_->interrupted(); }
    /// Puts the temporary in the target's place, with the permissions
    /// TemporaryFile::commit gives. Throws EFileNotWritten with the reason
    /// when that fails or after a termination signal.
    void commit();

private:
    QString target_;
    std::optional<TemporaryFile> temporary_;
};

} // namespace rtl
