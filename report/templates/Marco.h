#pragma once
// What the five print templates share: the page, the month columns, the
// variable list and the export settings.

#include "reportkit/Export.h"
#include "reportkit/Page.h"
#include "reportkit/Report.h"

#include <QString>
#include <QStringList>

namespace Plantillas {

/// US Letter landscape with 10 mm margins: bands 259.4 mm wide.
reportkit::PageSettings PaginaPlantillas();

/// Every text of the templates is in this family.
inline constexpr char16_t FuenteTextos[] = u"Arial";

/// Left edge of month column k (1 to 12) and of the total column, millimetres
/// from the left margin; both 17 mm wide.
double ColumnaMes(int k);
inline constexpr double ColumnaTotal = 243.3;
inline constexpr double AnchoColumna = 17.0;

/// A frame or line "of width 2": two pixels at 96 dpi, millimetres.
inline constexpr double LineaGruesa = 2 * 25.4 / 96;

/// The month field of column k: "VAL_ACU1" .. "VAL_ACU9", "VAL_AC10" .. "VAL_AC12".
QString CampoMes(int k);

/// Category of the variable list; the leading blank marks a category.
inline constexpr char16_t CategoriaVariables[] = u" Globales";

/// A template's variable list, in order: the category " Globales", then the
/// declared variables gStMes1 to gStMes12, gStDescripcion, gDtFecInic,
/// gDtFecFina, gStCodUsua, gStDateFormat, and for the standard template
/// gStDirFirm and gBoIncCarg.
QStringList VariablesDeclaradas(bool pBoEstandar);

/// Declares the variable list in the report, each entry with an empty value:
/// the get-value handler alone gives the variables values.
void DeclararVariables(reportkit::Report& pReporte, bool pBoEstandar);

/// The settings of the data module's PDF export `frxPDFExport`: subject
/// "Reporte Acumulado Mes Concepto", pictures at quality 95, no outline,
/// reader permissions print and annotate.
reportkit::PdfOptions OpcionesFrxPDFExport();

/// The settings of the data module's workbook export `frxXLSXExport1`:
/// objects that do not print are exported too.
reportkit::XlsxOptions OpcionesFrxXLSXExport1();

} // namespace Plantillas
