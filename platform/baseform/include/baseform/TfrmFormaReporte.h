#pragma once
// TfrmFormaReporte: the base parameter form of the reports, a top-level
// window that the host embeds in its own (it gets the window's handle from
// the load entry points and reparents the widget).

#include <QWidget>

namespace Upararep {

class TfrmFormaReporte : public QWidget {
    Q_OBJECT

public:
    /// A hidden top-level window until the host embeds and shows it.
    explicit TfrmFormaReporte(QWidget* parent = nullptr);

    /// Resizes the form to `pInAncho` × `pInAlto` pixels (width first);
    /// values below the form's minimum size are raised to it.
    void CambiarTamano(int pInAncho, int pInAlto);
    /// Resizes the form to a height of `pInAlto` pixels, keeping its width.
    void CambiarAltura(int pInAlto);
};

} // namespace Upararep
