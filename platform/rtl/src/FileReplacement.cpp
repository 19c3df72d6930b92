/*
 * Prepares a temporary file in the target's folder and commits it to the target on request,
 * reporting an rtl::Exception from either step as EFileNotWritten.
 */
#include "rtl/FileReplacement.h"

#include "rtl/WriteTarget.h"

#include <QFileInfo>

namespace rtl {

FileReplacement::FileReplacement(const QString& target)
    : target_(target) {
    // Outside the try, so a refusal keeps its own exception type.
    CheckWriteTarget(target);
    const QFileInfo info(target);
    try {
        temporary_.emplace(info.absolutePath(),
                           QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX"));
    } catch (const Exception& e) {
        throw EFileNotWritten(e.message());
    }
}

void FileReplacement::commit() {
    try {
        temporary_->commit(target_);
    } catch (const Exception& e) {
        throw EFileNotWritten(e.message());
    }
}

} // namespace rtl
