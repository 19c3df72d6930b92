#pragma once
// A progress dialog for long exports and preparations, handed to the core as
// a progress callback so that the core needs no window.

#include "reportkit/Progress.h"

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace reportkit {

class ExportProgress {
public:
    /// The dialog shows only when the work lasts longer than half a second;
    /// its Cancel button cancels the work.
    ExportProgress(QWidget* parent, const QString& label);
    ~ExportProgress();
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

    /// Valid while this object lives.
    ProgressFn callback();
    QProgressDialog& dialog() { return *dialog_; }

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace reportkit
