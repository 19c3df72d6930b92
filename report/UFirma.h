#pragma once
// The signature-file dialog: the path of the file whose text prints under
// the standard template's grand totals, typed or chosen, stored in the
// parameter form's gStDirFirm.

#include <QDialog>

class QLabel;
class QLineEdit;
class QToolButton;

namespace vcl {
class TOpenDialog;
}

namespace UFirma {

class TFrmFirma : public QDialog {
    Q_OBJECT

public:
    /// "Firma", 417 × 96, at the centre of the desktop; hidden until shown.
    TFrmFirma();

    /// Shows the dialog modally; returns QDialog::Accepted after accept, else
    /// QDialog::Rejected (cancel or the window's close button).
    int ShowModal();

    // --- Handlers -----------------------------------------------------------
    // Published: invokable by name through the meta-object, as the form
    // resource binds them.
    /// Runs OpenDialog1; a file confirmed goes into EdtArcFirm (full path),
    /// a cancel keeps the edit's text.
    Q_INVOKABLE void SpdBtnFileClick();
    /// Accept: refuses "No ha seleccionado ningún archivo." while the path is
    /// blank (the dialog stays open); otherwise the parameter form's
    /// gStDirFirm gets the edit's text exactly, blanks included, unchecked,
    /// and the dialog closes.
    Q_INVOKABLE void SpeedButton1Click();
    /// Cancel: gStDirFirm becomes empty and the dialog closes; the edit keeps
    /// its text for the next showing.
    Q_INVOKABLE void SpeedButton2Click();

    // --- Components ---------------------------------------------------------
    QLabel* Label1;
    QLineEdit* EdtArcFirm;
    QToolButton* SpdBtnFile;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    /// Filter "Archivos Rtf|*.rtf|Archivos texto|*.txt", the first selected.
    vcl::TOpenDialog* OpenDialog1;
};

/// The module's reference to its signature-file dialog, set while the module is loaded.
extern TFrmFirma* FrmFirma;

} // namespace UFirma
