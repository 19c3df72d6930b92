#include "report/UFirma.h"

namespace UFirma {

TFrmFirma* FrmFirma = nullptr;

TFrmFirma::TFrmFirma() {
    setObjectName(QStringLiteral("FrmFirma"));
}

} // namespace UFirma
