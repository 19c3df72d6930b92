/*
 * Shows a window-modal progress dialog during long work and hands out a callback that feeds it and
 * reports whether the user has cancelled.
 */
#include "reportkit/ExportProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace reportkit {

ExportProgress::ExportProgress(QWidget* parent, const QString& label)
    : dialog_(
          std::make_unique<QProgressDialog>(label, QStringLiteral("Cancelar"), 0, 100, parent)) {
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(500);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setValue(0);
}

ExportProgress::~ExportProgress() = default;

ProgressFn ExportProgress::callback() {
    // The lambda keeps a plain pointer to the dialog, so it must not be called once this object is
    // gone.
    return [d = dialog_.get()](int done, int total) {
        if (total > 0 && d->maximum() != total)
            d->setMaximum(total);
        d->setValue(std::min(done, d->maximum()));
        QCoreApplication::processEvents();
        return !d->wasCanceled();
    };
}

} // namespace reportkit
