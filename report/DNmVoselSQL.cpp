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

// The key and name columns and the tables of a grouping (index 1 to 4), and
// its join conditions after the two on the concept table.
struct Agrupamiento {
    const char16_t* columnas;
    // Opens with a blank and the alias A because it is appended straight after the table name;
    // without the blank, name and alias would run together.
    const char16_t* tablas;
    std::initializer_list<const char16_t*> uniones;
};

// Entry n - 1 serves group n, so the order must match cases 1 to 4 of ConsultaAgrupamiento. The
// last two entries need a further table D: the accumulated row leads to C, and C holds the code
// whose name D supplies.
const Agrupamiento kAgrupamientos[] = {
    {u"A.COD_CCOS, C.NOM_CCOS",
     u" A, NM_CONCE B, GN_CCOST C ",
     {u"(A.COD_EMPR = C.COD_EMPR)", u"(A.COD_CCOS = C.COD_CCOS)"}},
    {u"A.COD_CARG, C.NOM_CARG",
     u" A, NM_CONCE B, BI_CARGO C ",
     {u"(A.COD_EMPR = C.COD_EMPR)", u"(A.COD_CARG = C.COD_CARG)"}},
    {u"C.COD_NIVE, D.NOM_NIVE",
     u" A, NM_CONCE B, BI_CARGO C, AC_NIVEL D ",
     {u"(A.COD_EMPR = C.COD_EMPR)", u"(A.COD_CARG = C.COD_CARG)", u"(C.COD_EMPR = D.COD_EMPR)",
      u"(C.COD_NIVE = D.COD_NIVE)"}},
    {u"C.COD_CARE, D.NOM_CARE",
     u" A, NM_CONCE B, NM_CONTR C, NM_CAREL D ",
     {u"(A.COD_EMPR = C.COD_EMPR)", u"(A.COD_CARG = C.COD_CARG)", u"(A.COD_EMPL = C.COD_EMPL)",
      u"(A.NRO_CONT = C.NRO_CONT)", u"(C.COD_EMPR = D.COD_EMPR)", u"(C.COD_CARE = D.COD_CARE)"}},
};

// The grouped select list; %1 the key and name columns.
constexpr char16_t kSelectAgrupado[] =
    u" SELECT  A.COD_EMPR, %1, A.TIP_SALA, A.COD_TNOM, A.COD_CENP,          A.COD_CONC, "
    u"B.NOM_CONC, B.TIP_CONC, A.SEC_CONC, A.COD_ACUM, A.NUM_CUOT,          A.TIP_NOMI, "
    u"A.PER_ACUM, A.MES_ACUM, A.NUM_DIAS, A.FEC_ACUM, A.FEC_INIC,          A.FEC_FINA, "
    u"A.CAN_ACUM, A.VAL_ACUM, A.VAL_TOTA, A.NUM_DIAR, A.VAL_REAL,          A.COD_ARBO, "
    u"A.COD_NIV1, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4, A.COD_NIV5,          A.COD_NIV6, "
    u"A.COD_NIV7, A.RMT_NIVE, A.IND_PRO8  FROM ";

} // namespace

// Descending type order puts "I" first, then "E", then "A". FijarOrden adds this text without a
// separator, which works because the standard text before it ends in white space.
const QString cStOrdenEstandar = QStringLiteral("ORDER BY B.TIP_CONC DESC, A.COD_CONC");

// pStTabla becomes part of the SQL, as a table name cannot be a bound parameter, and keeps its
// case here. The text has no ORDER BY; FijarOrden adds it when QryPreno opens.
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

// pInIndice must be 1 to 4, as it is not checked before it indexes the table; GenerarSQL passes
// only those values.
QString TextoAgrupado(int pInIndice, const QString& pStTabla) {
    const Agrupamiento& a = kAgrupamientos[pInIndice - 1];
    QString texto = QString::fromUtf16(kSelectAgrupado).arg(QString::fromUtf16(a.columnas));
    texto += rtl::UpperCase(pStTabla);
    texto += QString::fromUtf16(a.tablas);
    texto += QStringLiteral(" WHERE (A.COD_EMPR = B.COD_EMPR) AND ");
    texto += QStringLiteral("       (A.COD_CONC = B.COD_CONC) AND ");
    // The AND after each condition needs another condition to follow, so the date limits must stay
    // last. Group 1 gives two concept conditions, two joins and two dates, six in all.
    for (const char16_t* union_ : a.uniones)
        texto += QStringLiteral("       ") + QString::fromUtf16(union_) + QStringLiteral(" AND ");
    texto += QStringLiteral("       (A.FEC_ACUM >= :FECINIC) AND ");
    texto += QStringLiteral("       (A.FEC_ACUM <= :FECFINA) ");
    return texto;
}

// The pointer refers to a member of the module, so callers must not delete it. An index outside 0
// to 4, such as -1, gives null.
data::SClientDataSet* TDtmNmVosel::ConsultaAgrupamiento(int index) {
    switch (index) {
    case 0:
        return &QryPreno;
    case 1:
        return &QryAgrCcos;
    case 2:
        return &QryAgrCarg;
    case 3:
        return &QryAgrNcar;
    case 4:
        return &QryAgrCrel;
    default:
        return nullptr;
    }
}

// Reads the group from the form, which must exist, and rewrites the matching query. That query is
// left closed, its period parameters typed but given no values here. An unknown group changes
// nothing.
void TDtmNmVosel::GenerarSQL(const QString& pStTabla) {
    const int indice = UNmVosel::FrmNmVosel->RdgAgrupamiento->ItemIndex();
    data::SClientDataSet* consulta = ConsultaAgrupamiento(indice);
    if (!consulta)
        return;
    consulta->Close();
    if (indice == 0) {
        // The lines replaced at once: the period parameters, still named by
        // the new text, keep their declaration.
        consulta->SQL().SetText(TextoEstandar(pStTabla).join(QStringLiteral("\r\n")) +
                                QStringLiteral("\r\n"));
    } else {
        consulta->SetCommandText(TextoAgrupado(indice, pStTabla));
    }
    for (const char16_t* nombre : {u"FECINIC", u"FECFINA"}) {
        data::TParam& periodo = consulta->ParamByName(QString::fromUtf16(nombre));
        periodo.SetDataType(data::FieldType::DateTime);
        periodo.SetKind(data::ParamType::Input);
    }
}

// Cuts the text at its first ORDER BY before adding pStOrden, so repeated calls replace the order
// instead of piling up clauses. An empty pStOrden just removes it.
void TDtmNmVosel::FijarOrden(data::SClientDataSet& pCdsDatos, const QString& pStOrden) {
    QString texto = pCdsDatos.CommandText();
    // Searching an upper-cased copy also finds "order by", but the position is then used on the
    // original, so both must have the same length.
    const qsizetype p = rtl::UpperCase(texto).indexOf(QLatin1StringView("ORDER BY"));
    if (p >= 0)
        texto.truncate(p);
    pCdsDatos.SetCommandText(texto + pStOrden);
}

// Runs at each opening, so any other order given to QryPreno beforehand is replaced.
void TDtmNmVosel::QryPrenoBeforeOpen(data::TDataSet&) {
    FijarOrden(QryPreno, cStOrdenEstandar);
}

} // namespace DNmVosel
