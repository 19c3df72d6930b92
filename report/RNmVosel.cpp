#include "report/RNmVosel.h"

namespace RNmVosel {

TRptNmVosel* RptNmVosel = nullptr;

TRptNmVosel::TRptNmVosel() {
    setObjectName(QStringLiteral("RptNmVosel"));
}

void TRptNmVosel::EjecutarPrinterSetupDialog1() {}

} // namespace RNmVosel
