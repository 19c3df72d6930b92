#pragma once
// The report's data module: queries, grouped data sets and print templates.

#include <QObject>

namespace DNmVosel {

class TDtmNmVosel : public QObject {
    Q_OBJECT

public:
    TDtmNmVosel();
};

/// The module's reference to its data module, set while the module is loaded.
extern TDtmNmVosel* DtmNmVosel;

} // namespace DNmVosel
