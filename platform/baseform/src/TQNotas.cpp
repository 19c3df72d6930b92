/*
 * Shows a message box whose text joins tituloForma_, forma_ and the global gStNombProg, read at
 * each call.
 */
#include "baseform/TQNotas.h"

#include "baseform/Upararep.h"

#include <QMessageBox>

namespace Upararep {

QString TQNotas::Texto() const {
    return QStringLiteral("%1\nForma: %2\nPrograma: %3").arg(tituloForma_, forma_, gStNombProg);
}

void TQNotas::Mostrar(QWidget* parent) const {
    QMessageBox::information(parent, QStringLiteral("Notas"), Texto());
}

} // namespace Upararep
