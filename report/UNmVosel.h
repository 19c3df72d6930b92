#pragma once
// The report's parameter window, the window the host embeds.

#include "baseform/TfrmFormaReporte.h"

namespace UNmVosel {

class TFrmNmVosel : public Upararep::TfrmFormaReporte {
    Q_OBJECT

public:
    TFrmNmVosel();
};

/// The module's reference to its parameter form, set while the module is loaded.
extern TFrmNmVosel* FrmNmVosel;

} // namespace UNmVosel
