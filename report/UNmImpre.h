#pragma once
// The print-option dialog of the month-by-concept layout: "Empleado" or
// "General". No command of the module shows it and nothing reads the choice.

#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;

namespace vcl {
class TRadioGroup;
}

namespace UNmImpre {

class TFrmNmImpRe : public QDialog {
    Q_OBJECT

public:
    /// "Opciones", 178 × 175, at the centre of the screen; hidden until shown.
    TFrmNmImpRe();

    /// The creation handler, run by the application object: "Empleado" selected.
    void DoCreate() { FormCreate(this); }

    // --- Handlers -----------------------------------------------------------
    // Published: invokable by name through the meta-object, as the form
    // resource binds them.
    Q_INVOKABLE void FormCreate(QObject* Sender);
    /// Refuses "Debe seleccionar opción para impresión." without a selection
    /// (the choice stays as it was); otherwise keeps the selected index as the
    /// choice and closes a modal showing with the result Accepted.
    Q_INVOKABLE void BtnAceptarClick();

    // --- Components ---------------------------------------------------------
    QLabel* Image1;
    vcl::TRadioGroup* Rdgopc;
    QPushButton* BtnAceptar;

private:
    std::int16_t gSmopc = 0; ///< 0 "Empleado", 1 "General"
};

/// The module's reference to its print-option dialog, set while the module is loaded.
extern TFrmNmImpRe* FrmNmImpRe;

} // namespace UNmImpre
