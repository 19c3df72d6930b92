#pragma once
// The variables the five print templates ask for by name while they are
// prepared (month headings, description, source, period, user, program, date
// format, signature file, position flag), answered from the values the data
// module and the parameter form hold.

#include "rtl/DateTime.h"
#include "rtl/Variant.h"

#include <QString>

namespace Plantillas {

/// What the get-value handler reads, gathered by its caller.
struct TValoresPlantilla {
    rtl::TDateTime gDtFecInic; ///< start of the report period
    rtl::TDateTime gDtFecFina; ///< end of the report period
    int RdgAgrupamiento = 0;   ///< selected index of the grouping choice, 0 to 4
    QString CmbOrigen;         ///< text of the source list as shown ("Prenómina" ...)
    QString CodUsua;           ///< the user's code
    QString NomProg;           ///< the program code
    QString ShortDateFormat;   ///< the locale's short date pattern
    QString gStDirFirm;        ///< signature file; empty when none was chosen
    bool gBoIncCarg = false;   ///< the 'Incluye Cargo' box is ticked
};

/// Sets `Value` for the names gStMes1 to gStMes12, gStDescripcion,
/// gStTablaOrigen, gDtFecInic, gDtFecFina (date-time values, not text),
/// gStCodUsua, gStNomProg, gStDateFormat, gStDirFirm and gBoIncCarg (Boolean),
/// matched exactly and with letter case; any other name, and gStDescripcion
/// for a grouping index outside 0 to 4, leaves `Value` as it came. Month
/// heading k: the locale's abbreviated name of the month k - 1 months after
/// the start's month, upper-cased (a to z only), character 13, and the
/// month's two-digit year.
void frxRptAgrCcosGetValue(const QString& VarName, rtl::Variant& Value,
                           const TValoresPlantilla& pValores);

} // namespace Plantillas
