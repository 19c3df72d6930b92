#pragma once
// The month-by-concept print layout.

#include <QObject>

namespace RNmVosel {

class TRptNmVosel : public QObject {
    Q_OBJECT

public:
    TRptNmVosel();
};

/// The module's reference to its print layout, set while the module is loaded.
extern TRptNmVosel* RptNmVosel;

} // namespace RNmVosel
