// The text of the five source queries and the order of the standard one.
// Other pieces read these texts back (the grouping takes the conditions
// between the first WHERE and the first ORDER BY, the export removes the
// concept join), so every blank counts.
#include "report/DNmVosel.h"
#include "report/UNmVosel.h"
#include "rtl/Format.h"
#include "vcl/Controls.h"

namespace DNmVosel {

namespace {

// The grouped select list; %1 the key and name columns.
constexpr char16_t kSelectAgrupado[] =
    u" SELECT  A.COD_EMPR, %1, A.TIP_SALA, A.COD_TNOM, A.COD_CENP,          A.COD_CONC, "
    u"B.NOM_CONC, B.TIP_CONC, A.SEC_CONC, A.COD_ACUM, A.NUM_CUOT,          A.TIP_NOMI, "
    u"A.PER_ACUM, A.MES_ACUM, A.NUM_DIAS, A.FEC_ACUM, A.FEC_INIC,          A.FEC_FINA, "
    u"A.CAN_ACUM, A.VAL_ACUM, A.VAL_TOTA, A.NUM_DIAR, A.VAL_REAL,          A.COD_ARBO, "
    u"A.COD_NIV1, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4, A.COD_NIV5,          A.COD_NIV6, "
    u"A.COD_NIV7, A.RMT_NIVE, A.IND_PRO8  FROM ";

} // namespace

// The clause starts directly with ORDER, so the text before it has to end in a blank or line
// break. Descending type letters put "I" first, then "E", then "A"; within a type the rows follow
// the concept code.
const QString cStOrdenEstandar = QStringLiteral("ORDER BY B.TIP_CONC DESC, A.COD_CONC");

// The table name goes into the text as given, because SQL takes no parameter in its place. No
// ORDER BY is written here.
QStringList TextoEstandar(const QString& pStTabla) {
    return {
        QStringLiteral(" SELECT  A.COD_EMPR, A.RMT_NOMI, A.COD_EMPL, A.NRO_CONT, A.TIP_SALA, "
                       "A.COD_TNOM, "),
        QStringLiteral("         A.COD_CENP, A.COD_CONC, A.SEC_CONC, A.COD_ACUM, A.NUM_CUOT, "
                       "A.TIP_NOMI, "),
        QStringLiteral("         A.PER_ACUM, A.MES_ACUM, A.NUM_DIAS, A.FEC_ACUM, A.FEC_INIC, "
                       "A.FEC_FINA, "),
        QStringLiteral("         A.CAN_ACUM, A.VAL_ACUM, A.VAL_TOTA, A.NUM_DIAR, A.VAL_REAL, "
                       "A.COD_ARBO, "),
        QStringLiteral("         A.IDE_ARBO, A.COD_CCOS, A.COD_NIV1, A.COD_NIV2, A.COD_NIV3, "
                       "A.COD_NIV4, "),
        QStringLiteral("         A.COD_NIV5, A.COD_NIV6, A.COD_NIV7, A.RMT_NIVE, A.OBS_ERVA, "
                       "A.ACT_USUA, "),
        QStringLiteral("         A.ACT_HORA, A.ACT_ESTA, B.TIP_CONC, B.NOM_CONC, A.IND_PRO8 "),
        QStringLiteral(" FROM  ") + pStTabla + QStringLiteral(" A, NM_CONCE B "),
        QStringLiteral(" WHERE (B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC) AND "),
        QStringLiteral("       A.FEC_ACUM >= :FECINIC "),
        QStringLiteral("   AND A.FEC_ACUM <= :FECFINA "),
    };
}

QString TextoAgrupado(const Agrupamientos::TClave& pClave, const QString& pStTabla) {
    // The key and name columns take the place of %1: with X.K and X.N the list begins "A.COD_EMPR,
    // X.K, X.N, A.TIP_SALA".
    QString texto = QString::fromUtf16(kSelectAgrupado)
                        .arg(pClave.ColumnaClave + QStringLiteral(", ") + pClave.ColumnaNombre);
    texto += rtl::UpperCase(pStTabla);
    // Follows the table name with nothing between, so this piece has to bring its own separator
    // and the aliases A and B used by the select list and the conditions.
    texto += pClave.Tablas;
    texto += QStringLiteral(" WHERE (A.COD_EMPR = B.COD_EMPR) AND ");
    texto += QStringLiteral("       (A.COD_CONC = B.COD_CONC) AND ");
    // Each join ends in AND because the date conditions follow; with no joins the text is still
    // complete.
    for (const QString& union_ : pClave.Uniones)
        texto += QStringLiteral("       ") + union_ + QStringLiteral(" AND ");
    texto += QStringLiteral("       (A.FEC_ACUM >= :FECINIC) AND ");
    texto += QStringLiteral("       (A.FEC_ACUM <= :FECFINA) ");
    return texto;
}

void TDtmNmVosel::GenerarSQL(const QString& pStTabla) {
    const TPiezasAgrupamiento* agrupamiento =
        Agrupamiento(UNmVosel::FrmNmVosel->RdgAgrupamiento->ItemIndex());
    // Without a grouping for the chosen index, no query is touched.
    if (!agrupamiento)
        return;
    data::SClientDataSet& consulta = agrupamiento->Consulta;
    consulta.Close();
    if (const auto& clave = agrupamiento->Definicion.Clave) {
        consulta.SetCommandText(TextoAgrupado(*clave, pStTabla));
    } else {
        // The lines replaced at once: the period parameters, still named by
        // the new text, keep their declaration.
        consulta.SQL().SetText(TextoEstandar(pStTabla).join(QStringLiteral("\r\n")) +
                               QStringLiteral("\r\n"));
    }
    // Both texts name these two parameters, so one loop serves either branch. It sets type and
    // direction only; the dates must be supplied before opening.
    for (const char16_t* nombre : {u"FECINIC", u"FECFINA"}) {
        data::TParam& periodo = consulta.ParamByName(QString::fromUtf16(nombre));
        periodo.SetDataType(data::FieldType::DateTime);
        periodo.SetKind(data::ParamType::Input);
    }
}

// Replaces the order instead of adding a second one, so repeated calls leave a single clause.
void TDtmNmVosel::FijarOrden(data::SClientDataSet& pCdsDatos, const QString& pStOrden) {
    QString texto = pCdsDatos.CommandText();
    // The position found in the upper-case copy cuts the original, which requires equal lengths.
    // Only one blank between the two words is recognised.
    const qsizetype p = rtl::UpperCase(texto).indexOf(QLatin1StringView("ORDER BY"));
    if (p >= 0)
        texto.truncate(p);
    pCdsDatos.SetCommandText(texto + pStOrden);
}

// Runs at each opening of QryPreno and overrides an order set on it earlier.
void TDtmNmVosel::QryPrenoBeforeOpen(data::TDataSet&) {
    FijarOrden(QryPreno, cStOrdenEstandar);
}

} // namespace DNmVosel
