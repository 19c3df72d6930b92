#pragma once
// The dialog that chooses the signature file of the standard template.

#include <QDialog>

namespace UFirma {

class TFrmFirma : public QDialog {
    Q_OBJECT

public:
    TFrmFirma();

    /// Shows the dialog modally and returns its result. Until the dialog is
    /// built it shows nothing and returns 0.
    int ShowModal();
};

/// The module's reference to its signature-file dialog, set while the module is loaded.
extern TFrmFirma* FrmFirma;

} // namespace UFirma
