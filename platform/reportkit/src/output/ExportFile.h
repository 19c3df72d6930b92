#pragma once
// The file an export writes, whole or not at all (rtl::FileReplacement),
// with its failures in the kit's words.

#include <QIODevice>
#include <QString>

#include <functional>

namespace reportkit {

/// Refuses a target that must not be written (rtl::CheckWriteTarget: a
/// folder, a device, a missing folder, the database), then calls `write`
/// with the path of a new temporary file in the target's folder; when it
/// returns, the temporary file replaces the target, with the permissions of
/// the file it replaces or, for a new file, those the umask gives. When it
/// throws, the temporary file is removed and the error is rethrown as
/// rtl::Exception "No se pudo escribir el archivo "<target>": <reason>".
/// ECancelled passes unchanged, and a termination signal (Ctrl-C, SIGTERM)
/// during the write throws it too: the target is then left as it was.
void writeThroughTemporary(const QString& target,
                           const std::function<void(const QString& temporaryPath)>& write);

/// As writeThroughTemporary, for writers of a QIODevice. A failed write
/// leaves the reason (a full disk) as the device's error text.
void writeAtomically(const QString& target, const std::function<void(QIODevice& out)>& write);

} // namespace reportkit
