#pragma once
// Why a file could not be written, told to the user.

#include <QString>

namespace rtl {

/// The reason for the system error `errnum` (an errno value) of a file
/// operation, in Spanish, with what the user can do when there is something:
/// ENOSPC gives "el disco está lleno: libere espacio o elija otra carpeta".
/// An error without a text of its own is named by its number and the
/// system's description.
QString FileErrorReason(int errnum);

/// Whether `errnum` is one a write of a file meets from its surroundings (a
/// full disk, a size limit, no permission, a read-only disk, a missing
/// folder) rather than from the program: for libraries that report their
/// own code and leave the system's reason in errno.
bool IsFileWriteError(int errnum);

} // namespace rtl
