#include "report/DNmVosel.h"

namespace DNmVosel {

TDtmNmVosel* DtmNmVosel = nullptr;

TDtmNmVosel::TDtmNmVosel() {
    setObjectName(QStringLiteral("DtmNmVosel"));
}

} // namespace DNmVosel
