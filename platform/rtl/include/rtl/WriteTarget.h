#pragma once
// Which files the program may write under the user's name.

#include <QString>

namespace rtl {

/// Refuses, with rtl::Exception "No se puede escribir el archivo "<path>": <why>"
/// (the reason says what to do instead), a path the program is about to
/// write: an existing folder, anything else that is not a regular file (a
/// device, a pipe), a file whose folder does not exist, and a file that a
/// ProtectedFile guards. A regular file there is fine: it gets replaced.
void CheckWriteTarget(const QString& path);

/// While it lives, CheckWriteTarget refuses `path` and its companions
/// "<path>-wal", "<path>-shm" and "<path>-journal" (a database's files), by
/// whatever name or link they are reached.
class ProtectedFile {
public:
    explicit ProtectedFile(const QString& path);
    ~ProtectedFile();
    ProtectedFile(const ProtectedFile&) = delete;
    ProtectedFile& operator=(const ProtectedFile&) = delete;

private:
    QString path_;
};

} // namespace rtl
