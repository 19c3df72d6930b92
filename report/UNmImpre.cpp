#include "report/UNmImpre.h"

namespace UNmImpre {

TFrmNmImpRe* FrmNmImpRe = nullptr;

TFrmNmImpRe::TFrmNmImpRe() {
    setObjectName(QStringLiteral("FrmNmImpRe"));
}

} // namespace UNmImpre
