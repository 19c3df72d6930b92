/*
 * Supplies the values that the print templates have in common: page setup, month column positions
 * and field names, variable names and export options. The functions keep no state;
 * DeclararVariables takes its names from VariablesDeclaradas, so a name added there is also
 * declared in the report.
 */
#include "report/templates/Marco.h"

#include <array>

namespace Plantillas {

reportkit::PageSettings PaginaPlantillas() {
    return reportkit::PageSettings::of(reportkit::PaperSize::Letter,
                                       reportkit::Orientation::Landscape);
}

double ColumnaMes(int k) {
    // The first column is 17.1 mm from the concept column, the others 17 mm apart.
    static constexpr std::array<double, 12> left = {39.0,  56.1,  73.1,  90.1,  107.1, 124.1,
                                                    141.1, 158.1, 175.1, 192.1, 209.1, 226.1};
    // The index is k - 1, and at() throws std::out_of_range for a k outside 1 to 12 instead of
    // reading past the table.
    return left.at(std::size_t(k - 1));
}

QString CampoMes(int k) {
    // Dropping the U from 10 on keeps the name at eight characters: 9 gives VAL_ACU9, 10 gives
    // VAL_AC10.
    return (k <= 9 ? QStringLiteral("VAL_ACU") : QStringLiteral("VAL_AC")) + QString::number(k);
}

QStringList VariablesDeclaradas(bool pBoEstandar) {
    QStringList names{QString::fromUtf16(CategoriaVariables)};
    for (int k = 1; k <= 12; ++k)
        names << QStringLiteral("gStMes") + QString::number(k);
    names << QStringLiteral("gStDescripcion") << QStringLiteral("gDtFecInic")
          << QStringLiteral("gDtFecFina") << QStringLiteral("gStCodUsua")
          << QStringLiteral("gStDateFormat");
    if (pBoEstandar)
        names << QStringLiteral("gStDirFirm") << QStringLiteral("gBoIncCarg");
    return names;
}

void DeclararVariables(reportkit::Report& pReporte, bool pBoEstandar) {
    // The category entry is set along with the variables, since it is part of the same list.
    for (const QString& name : VariablesDeclaradas(pBoEstandar))
        pReporte.setVariable(name, rtl::Variant());
}

reportkit::PdfOptions OpcionesFrxPDFExport() {
    reportkit::PdfOptions o;
    o.subject = QStringLiteral("Reporte Acumulado Mes Concepto");
    o.outline = false;
    o.imageQuality = 95;
    o.allowPrint = true;
    o.allowAnnotate = true;
    o.allowCopy = false;
    o.allowEdit = false;
    return o;
}

reportkit::XlsxOptions OpcionesFrxXLSXExport1() {
    reportkit::XlsxOptions o;
    o.exportNotPrintable = true;
    return o;
}

} // namespace Plantillas
