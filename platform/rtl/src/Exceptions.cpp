/*
 * Keeps the message also as UTF-8 bytes, so what() returns a pointer valid while the exception
 * lives.
 */
#include "rtl/Exceptions.h"

#include <utility>

namespace rtl {

Exception::Exception(QString message)
    : message_(std::move(message))
    , utf8_(message_.toUtf8()) {}

const char* Exception::what() const noexcept {
    return utf8_.constData();
}

EAbort::EAbort()
    : Exception(QStringLiteral("Operación cancelada")) {}

} // namespace rtl
