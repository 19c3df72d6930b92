#pragma once
// The month-by-concept print layout.

#include <QObject>

namespace RNmVosel {

class TRptNmVosel : public QObject {
    Q_OBJECT

public:
    TRptNmVosel();

    /// Runs the layout's printer-setup dialog (PrinterSetupDialog1, from the
    /// master layout); the result is not read. Until the layout is built it
    /// shows nothing.
    void EjecutarPrinterSetupDialog1();
};

/// The module's reference to its print layout, set while the module is loaded.
extern TRptNmVosel* RptNmVosel;

} // namespace RNmVosel
