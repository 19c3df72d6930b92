/*
 * Turns the framework's filter text into Qt name filters and runs a modal file dialog with them. A
 * function set through SetAnswer is asked first and, while set, replaces the dialog entirely.
 */
#include "vcl/Dialogs.h"

#include <QFileDialog>

#include <utility>

namespace vcl {

namespace {

TOpenDialog::Answer& answer() {
    static TOpenDialog::Answer instance;
    return instance;
}

} // namespace

TOpenDialog::TOpenDialog(QObject* owner)
    : QObject(owner) {}

QStringList TOpenDialog::NameFilters() const {
    const QStringList parts = filter_.split(u'|');
    QStringList filters;
    // Stops before a part without a partner: "Textos|*.txt; *.log|" splits into three parts, gives
    // "Textos (*.txt *.log)" and drops the empty third. An empty filter is one part and gives no
    // filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

bool TOpenDialog::Execute(QWidget* parent) {
    if (answer())
        return answer()(*this);
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = NameFilters();
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The index counts from 1; one outside the list leaves Qt's own initial choice.
        if (filterIndex_ >= 1 && filterIndex_ <= filters.size())
            dialog.selectNameFilter(filters[filterIndex_ - 1]);
    }
    if (!fileName_.isEmpty())
        dialog.selectFile(fileName_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName_ = dialog.selectedFiles().front();
    return true;
}

TOpenDialog::Answer TOpenDialog::SetAnswer(Answer a) {
    return std::exchange(answer(), std::move(a));
}

} // namespace vcl
