/*
 * Turns errno values into Spanish reasons for the user and tells which of them count as failures
 * to write a file. The two switches are separate lists, so a code added to one may need adding to
 * the other.
 */
#include "rtl/FileErrors.h"

#include <cerrno>
#include <cstring>

namespace rtl {

// Gives a fragment without capital or full stop, to be placed inside a longer message.
QString FileErrorReason(int errnum) {
    switch (errnum) {
    case ENOSPC:
        return QStringLiteral("el disco está lleno: libere espacio o elija otra carpeta");
    case EDQUOT:
        return QStringLiteral("se agotó el espacio de disco asignado al usuario: libere espacio o "
                              "elija otra carpeta");
    case EFBIG:
        return QStringLiteral("el archivo supera el tamaño máximo permitido");
    case EROFS:
        return QStringLiteral("el disco es de solo lectura: elija otra carpeta");
    case EACCES:
    case EPERM:
        return QStringLiteral("no tiene permiso para escribir ahí: elija otra carpeta");
    case ENOENT:
        return QStringLiteral("la carpeta no existe");
    case ENOTDIR:
        return QStringLiteral("una parte de la ruta no es una carpeta");
    case EISDIR:
        return QStringLiteral("es una carpeta");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre del archivo es demasiado largo");
    case EIO:
        return QStringLiteral("error de lectura o escritura del disco");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("hay demasiados archivos abiertos");
    case ENOMEM:
        return QStringLiteral("memoria insuficiente");
    default:
        // Other codes keep their number and the system's own text, which strerror returns in the
        // local encoding.
        return QStringLiteral("error del sistema %1 (%2)")
            .arg(errnum)
            .arg(QString::fromLocal8Bit(std::strerror(errnum)));
    }
}

// ENOMEM has a reason above but is not counted here, nor is a code that falls to the default
// there.
bool IsFileWriteError(int errnum) {
    switch (errnum) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EROFS:
    case EACCES:
    case EPERM:
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case EIO:
    case EMFILE:
    case ENFILE:
        return true;
    default:
        return false;
    }
}

} // namespace rtl
