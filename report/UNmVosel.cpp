#include "report/UNmVosel.h"

namespace UNmVosel {

TFrmNmVosel* FrmNmVosel = nullptr;

TFrmNmVosel::TFrmNmVosel() {
    setObjectName(QStringLiteral("FrmNmVosel"));
    setWindowTitle(
        QStringLiteral("GESTION ADMON. REC. HUMANOS - Nómina - Reporte Acumulado Mes Concepto"));
    resize(842, 520);
}

} // namespace UNmVosel
