/*
 * Gives the cancellation exception its fixed message for the user.
 */
#include "reportkit/Progress.h"

namespace reportkit {

ECancelled::ECancelled()
    : rtl::Exception(QStringLiteral("Operación cancelada por el usuario")) {}

} // namespace reportkit
