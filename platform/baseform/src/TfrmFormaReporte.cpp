#include "baseform/TfrmFormaReporte.h"

namespace Upararep {

TfrmFormaReporte::TfrmFormaReporte(QWidget* parent)
    : QWidget(parent) {}

void TfrmFormaReporte::CambiarTamano(int pInAncho, int pInAlto) {
    resize(pInAncho, pInAlto);
}

void TfrmFormaReporte::CambiarAltura(int pInAlto) {
    resize(width(), pInAlto);
}

} // namespace Upararep
