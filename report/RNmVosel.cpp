#include "report/RNmVosel.h"

namespace RNmVosel {

TRptNmVosel* RptNmVosel = nullptr;

TRptNmVosel::TRptNmVosel() {
    setObjectName(QStringLiteral("RptNmVosel"));
}

} // namespace RNmVosel
