#pragma once
// The print-option dialog of the month-by-concept layout.

#include <QDialog>

namespace UNmImpre {

class TFrmNmImpRe : public QDialog {
    Q_OBJECT

public:
    TFrmNmImpRe();
};

/// The module's reference to its print-option dialog, set while the module is loaded.
extern TFrmNmImpRe* FrmNmImpRe;

} // namespace UNmImpre
