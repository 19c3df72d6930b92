#include "report/UFirma.h"

namespace UFirma {

TFrmFirma* FrmFirma = nullptr;

TFrmFirma::TFrmFirma() {
    setObjectName(QStringLiteral("FrmFirma"));
}

int TFrmFirma::ShowModal() {
    return 0;
}

} // namespace UFirma
