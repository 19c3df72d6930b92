#pragma once
// What the parts of the month-by-concept layout share: the rows it prints,
// its number format and the year text of its month columns.

#include "data/ClientDataSet.h"

#include <QString>

namespace RNmVosel::detail {

/// The data module's CdsReporte; the data module must exist.
data::TClientDataSet& Reporte();

/// An amount as the layout shows it: the locale's thousands separator and
/// two decimals ("%n").
QString FormatoN(double pDoValor);

/// The third and fourth characters of the year's decimal text: the last two
/// digits of a four-digit year ("05" for 2005).
QString AnoCorto(int pInAno);

} // namespace RNmVosel::detail
