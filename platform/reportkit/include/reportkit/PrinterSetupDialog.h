#pragma once
// The printer the kit prints to and the dialog that sets it up.

class QPrinter;
class QWidget;

namespace reportkit {

/// The printer previews print to unless the user picks another in the print
/// dialog: the system's default printer, with what the printer-setup dialog
/// chose. Lives until the application ends.
QPrinter& defaultPrinter();

/// The platform's printer-setup dialog: printer, paper and orientation.
class PrinterSetupDialog {
public:
    /// The printer is not owned.
    explicit PrinterSetupDialog(QPrinter& printer);
    PrinterSetupDialog();

    /// Shows the dialog; true when the user accepted it (the printer then
    /// holds the choices).
    bool execute(QWidget* parent = nullptr);

    QPrinter& printer() const { return *printer_; }

private:
    QPrinter* printer_;
};

} // namespace reportkit
