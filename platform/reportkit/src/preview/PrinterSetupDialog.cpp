#include "reportkit/PrinterSetupDialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace reportkit {

QPrinter& defaultPrinter() {
    // Created on first use, after the application object exists.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

PrinterSetupDialog::PrinterSetupDialog(QPrinter& printer)
    : printer_(&printer) {}

PrinterSetupDialog::PrinterSetupDialog()
    : printer_(&defaultPrinter()) {}

bool PrinterSetupDialog::execute(QWidget* parent) {
    QPrintDialog dialog(printer_, parent);
    dialog.setWindowTitle(QStringLiteral("Configurar impresora"));
    // Setting up, not printing: no page range or copies to choose.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace reportkit
