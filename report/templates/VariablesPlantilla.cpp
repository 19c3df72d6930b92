#include "report/templates/VariablesPlantilla.h"

#include "report/agrupamientos/Agrupamientos.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "shared/UGnLibre.h"

namespace Plantillas {

namespace {

// Heading of month column k (1 to 12) of a period that starts on `inicio`;
// empty for a column after December 9999, a month no date can name (the
// column holds no amounts: the period ends before it).
QString encabezadoMes(rtl::TDateTime inicio, int k) {
    const rtl::TDateTime d1 = UGnLibre::PrimerDiaMes(inicio);
    if (rtl::YearOf(d1) * 12 + rtl::MonthOf(d1) + (k - 1) > 9999 * 12 + 12)
        return QString();
    const rtl::TDateTime dk =
        k == 1 ? d1 : UGnLibre::SumaAFecha(std::int16_t(k - 1), u'M', d1, false);
    return rtl::UpperCase(rtl::FormatDateTime(QStringLiteral("MMM"), dk) + QChar(13) +
                          rtl::FormatDateTime(QStringLiteral("YY"), dk));
}

// k for the exact name gStMesk (1 to 12), else 0: "gstmes1", "gStMes01" and
// "gStMes13" are not month headings.
int columnaMes(const QString& name) {
    const QLatin1StringView prefix("gStMes");
    if (!name.startsWith(prefix))
        return 0;
    const QString digits = name.mid(prefix.size());
    bool ok = false;
    const int k = digits.toInt(&ok);
    // Writing k back as text and comparing it rejects spellings that toInt accepts, such as "+3"
    // or " 3".
    return ok && k >= 1 && k <= 12 && QString::number(k) == digits ? k : 0;
}

} // namespace

void frxRptAgrCcosGetValue(const QString& VarName, rtl::Variant& Value,
                           const TValoresPlantilla& pValores) {
    if (const int k = columnaMes(VarName)) {
        Value = rtl::Variant(encabezadoMes(pValores.gDtFecInic, k));
    } else if (VarName == u"gStDescripcion") {
        if (const Agrupamientos::TAgrupamiento* a =
                Agrupamientos::Agrupamiento(pValores.RdgAgrupamiento))
            Value = rtl::Variant(a->Descripcion);
    } else if (VarName == u"gStTablaOrigen") {
        Value = rtl::Variant(pValores.CmbOrigen);
    } else if (VarName == u"gDtFecInic") {
        Value = rtl::Variant(pValores.gDtFecInic);
    } else if (VarName == u"gDtFecFina") {
        Value = rtl::Variant(pValores.gDtFecFina);
    } else if (VarName == u"gStCodUsua") {
        Value = rtl::Variant(pValores.CodUsua);
    } else if (VarName == u"gStNomProg") {
        Value = rtl::Variant(pValores.NomProg);
    } else if (VarName == u"gStDateFormat") {
        Value = rtl::Variant(pValores.ShortDateFormat);
    } else if (VarName == u"gStDirFirm") {
        Value = rtl::Variant(pValores.gStDirFirm);
    } else if (VarName == u"gBoIncCarg") {
        Value = rtl::Variant(pValores.gBoIncCarg);
    }
}

} // namespace Plantillas
