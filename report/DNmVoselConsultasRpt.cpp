// What the month-by-concept print layout reads from the data module: the
// rows it prints (CdsReporte) and the salary and position queries of its
// employee block and salary row.
#include "report/DNmVosel.h"

#include <initializer_list>

namespace DNmVosel {

namespace {

using data::FieldType;

// Describes both parameters and fields in this part of the module. The size counts for fields
// alone: definir reads just the name and type when the entry is a parameter.
struct Campo {
    const char16_t* nombre;
    FieldType tipo;
    int tamano = 0;
};

// Carries over name, type and size and leaves the other properties of the definition at their
// defaults, so no label or amount format is set for these fields.
data::TFieldDef definicion(const Campo& c) {
    data::TFieldDef def;
    def.Name = QString::fromUtf16(c.nombre);
    def.DataType = c.tipo;
    def.Size = c.tamano;
    return def;
}

// Text (as lines), typed input parameters in order and persistent fields.
void definir(data::SClientDataSet& q, std::initializer_list<const char16_t*> lineas,
             std::initializer_list<Campo> parametros, std::initializer_list<Campo> campos) {
    // Clearing first means the statement consists of exactly the lines given, whatever the query
    // held before. The provider name is not touched; definirConsultas sets it.
    q.SQL().Clear();
    for (const char16_t* linea : lineas)
        q.SQL().Add(QString::fromUtf16(linea));
    for (const Campo& p : parametros) {
        data::TParam& param = q.ParamByName(QString::fromUtf16(p.nombre));
        param.SetDataType(p.tipo);
        param.SetKind(data::ParamType::Input);
    }
    for (const Campo& c : campos)
        q.AddField(definicion(c));
}

// Shared by the two position queries, whose statements have these five markers in this same order:
// company, employee, contract, then the two ends of the period. A marker moved in one statement
// would break that match.
const std::initializer_list<Campo> kParametrosCargo{{u"P_COD_EMPR", FieldType::SmallInt},
                                                    {u"P_COD_EMPL", FieldType::Float},
                                                    {u"P_NRO_CONT", FieldType::String},
                                                    {u"P_FEC_INIC", FieldType::DateTime},
                                                    {u"P_FEC_FINA", FieldType::DateTime}};
// Both position queries return these two columns, so code reading the position can treat their
// results alike.
const std::initializer_list<Campo> kCamposCargo{{u"COD_CARG", FieldType::String, 6},
                                                {u"NOM_CARG", FieldType::String, 255}};

} // namespace

// Sets up the in-memory rows first and then the queries. CdsReporte needs its fields and index
// defined before CreateDataSet builds it, and the index has to be added before it can be selected
// by name.
void TDtmNmVosel::definirConsultasRpt() {
    for (const Campo& c :
         {Campo{u"COD_EMPL", FieldType::Float}, Campo{u"NRO_CONT", FieldType::String, 12},
          Campo{u"COD_CONC", FieldType::SmallInt}, Campo{u"NOM_CONC", FieldType::String, 40},
          Campo{u"FEC_ACUM", FieldType::DateTime}, Campo{u"VAL_ACUM", FieldType::Float},
          Campo{u"TIP_CONC", FieldType::String, 1}, Campo{u"NOM_EMPL", FieldType::String, 70}})
        CdsReporte.FieldDefs().Add(definicion(c));
    // The rows come out by concept code from high to low: codes 10, 30 and 20 are read as 30, 20,
    // 10.
    CdsReporte.IndexDefs().Add(QStringLiteral("DEFAULT_ORDER"), QStringLiteral("COD_CONC"),
                               data::ixDescending);
    CdsReporte.SetIndexName(QStringLiteral("DEFAULT_ORDER"));
    CdsReporte.CreateDataSet();

    // Oldest first from the given date on, so the first row is the earliest salary recorded on or
    // after PDTFEC_INIC. There is no upper date limit.
    definir(QryNmHsuel,
            {u"SELECT SUE_BASI FROM NM_HSUEL", u"WHERE COD_EMPR = :PSMCOD_EMPR",
             u"  AND COD_EMPL = :PFLCOD_EMPL", u"  AND NRO_CONT = :PSTNRO_CONT",
             u"  AND FEC_NOVE >= :PDTFEC_INIC", u"ORDER BY FEC_NOVE ASC"},
            {{u"PSMCOD_EMPR", FieldType::SmallInt},
             {u"PFLCOD_EMPL", FieldType::Float},
             {u"PSTNRO_CONT", FieldType::String},
             {u"PDTFEC_INIC", FieldType::Date}},
            {{u"SUE_BASI", FieldType::Float}});
    // Reads the salary and its date from the contract itself, without any date condition, unlike
    // QryNmHsuel.
    definir(QryNmContr,
            {u"SELECT FEC_SUEL, SUE_BASI FROM NM_CONTR", u"WHERE COD_EMPR = :PSMCOD_EMPR",
             u"  AND COD_EMPL = :PFLCOD_EMPL", u"  AND NRO_CONT = :PSTNRO_CONT"},
            {{u"PSMCOD_EMPR", FieldType::SmallInt},
             {u"PFLCOD_EMPL", FieldType::Float},
             {u"PSTNRO_CONT", FieldType::String}},
            {{u"FEC_SUEL", FieldType::DateTime}, {u"SUE_BASI", FieldType::Float}});
    // The first row is the earliest position movement within the period. The join drops a movement
    // whose position code has no row for that company in BI_CARGO.
    definir(QryNmHicar,
            {u"SELECT A.COD_CARG, B.NOM_CARG", u"FROM NM_HICAR A, BI_CARGO B",
             u"WHERE A.COD_EMPR = :P_COD_EMPR", u"  AND A.COD_EMPL = :P_COD_EMPL",
             u"  AND A.NRO_CONT = :P_NRO_CONT", u"  AND A.FEC_MOVI >= :P_FEC_INIC",
             u"  AND A.FEC_MOVI <= :P_FEC_FINA", u"  AND A.COD_EMPR = B.COD_EMPR",
             u"  AND A.COD_CARG = B.COD_CARG", u"ORDER BY A.FEC_MOVI ASC"},
            kParametrosCargo, kCamposCargo);
    // The layout rebuilds this text for the chosen source before every use.
    definir(QryCargoAcumuPreno,
            {u"SELECT A.COD_CARG,B.NOM_CARG FROM  ", u"NM_ACUMU A,BI_CARGO B ", u"WHERE ",
             u"A.COD_EMPR = :P_COD_EMPR AND ", u"A.COD_EMPL = :P_COD_EMPL AND ",
             u"A.NRO_CONT = :P_NRO_CONT AND ", u"A.FEC_ACUM >= :P_FEC_INIC AND ",
             u"A.FEC_ACUM <= :P_FEC_FINA AND ", u"A.COD_EMPR = B.COD_EMPR AND ",
             u"A.COD_CARG = B.COD_CARG ", u"ORDER BY A.FEC_ACUM ASC"},
            kParametrosCargo, kCamposCargo);
}

} // namespace DNmVosel
