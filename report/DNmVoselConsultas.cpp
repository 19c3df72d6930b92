// The definitions of the data module's queries: provider, stored text,
// parameters and persistent fields (names, types, sizes, labels, visibility).
#include "report/DNmVosel.h"

#include <initializer_list>
#include <tuple>
#include <vector>

namespace DNmVosel {

namespace {

using namespace Qt::StringLiterals;
using data::FieldType;
using data::TFieldDef;

// One persistent field. `fijo`: a fixed-width text column.
struct Campo {
    // The tables below fill these members by position, so their order is part of every table:
    // {u"DtfNmbEmple", kTexto, 51, u"Nombre Empleado", true, true} sets visible first and
    // calculado second.
    const char16_t* nombre;
    FieldType tipo;
    // Width of a text column; the tables leave it at 0 for numbers and dates.
    int tamano = 0;
    const char16_t* etiqueta = nullptr;
    bool visible = true;
    // Set for a field that is not read from a column of the statement, such as DtfNomEmpl, which
    // QryNmPropaR's select list does not name.
    bool calculado = false;
};

constexpr FieldType kSmall = FieldType::SmallInt;
constexpr FieldType kInt = FieldType::Integer;
constexpr FieldType kFloat = FieldType::Float;
constexpr FieldType kFecha = FieldType::DateTime;
constexpr FieldType kTexto = FieldType::String;
// The choice between this and kTexto also decides the FixedChar flag, which definicion derives
// from the type.
constexpr FieldType kFijo = FieldType::FixedChar;

// Amounts show with thousands separator and two decimals.
const QString kFormatoImporte = QStringLiteral("#,##0.00");

// Case is ignored because the source queries name their fields in lower case (val_acum) and the
// key groupings in upper case (VAL_ACUM). The match is on the whole name, so num_dias, a Float
// too, keeps the default format.
bool esImporte(const QString& nombre) {
    static const QStringList importes{QStringLiteral("VAL_ACUM"), QStringLiteral("VAL_TOTA"),
                                      QStringLiteral("VAL_REAL"), QStringLiteral("CAN_ACUM"),
                                      QStringLiteral("VAL_LIQU")};
    return importes.contains(nombre, Qt::CaseInsensitive);
}

// Turns a table entry into the definition the data set takes. The key and name fields of a
// grouping do not pass through here: Agrupamientos::Definicion makes them.
TFieldDef definicion(const Campo& c) {
    TFieldDef def;
    def.Name = QString::fromUtf16(c.nombre);
    def.DataType = c.tipo;
    def.Size = c.tamano;
    def.FixedChar = c.tipo == kFijo;
    // An entry without a label, like those of QryEmple, ends with an empty DisplayLabel.
    def.DisplayLabel = c.etiqueta ? QString::fromUtf16(c.etiqueta) : QString();
    def.Visible = c.visible;
    def.Calculated = c.calculado;
    // Chosen by name and not by type: a val_acum of 1234.5 shows as 1,234.50, while cod_empl, also
    // Float, gets no format from here.
    if (esImporte(def.Name))
        def.DisplayFormat = kFormatoImporte;
    return def;
}

// Name and type only, since definir makes each one an input parameter.
struct Parametro {
    const char16_t* nombre;
    FieldType tipo;
};

// A text held as lines: each line followed by CR LF, as SQL keeps it.
QString lineas(const QStringList& lista) {
    // The last line is ended too: {"a", "b"} gives "a\r\nb\r\n". An empty list gives an empty
    // text.
    QString texto;
    for (const QString& linea : lista)
        texto += linea + QStringLiteral("\r\n");
    return texto;
}

// Gives a query its whole definition without opening it. Nothing clears the fields the query
// already has, so each query must pass through here once.
void definir(data::SClientDataSet& q, const QString& proveedor, const QString& texto,
             std::initializer_list<Parametro> parametros, const std::vector<TFieldDef>& campos) {
    q.SetProviderName(proveedor);
    // The text goes in before the loop below, because the parameters looked up there are those the
    // text names. A name in `parametros` must therefore match a :NAME of the text.
    q.SetCommandText(texto);
    for (const Parametro& p : parametros) {
        data::TParam& param = q.ParamByName(QString::fromUtf16(p.nombre));
        // Only type and kind are set. The value stays unset until a caller binds it, a state
        // vincularParametros tests for with IsNull when it copies the period.
        param.SetDataType(p.tipo);
        param.SetKind(data::ParamType::Input);
    }
    // The order of the vector becomes the order of the data set's fields.
    for (const TFieldDef& c : campos)
        q.AddField(c);
}

// The form for Campo tables. A u"" literal as provider selects this overload, even where the field
// list is an empty {}; the call at its end passes a QString and converted definitions, so it
// reaches the overload above and does not recurse.
void definir(data::SClientDataSet& q, const char16_t* proveedor, const QString& texto,
             std::initializer_list<Parametro> parametros, const std::vector<Campo>& campos) {
    std::vector<TFieldDef> definiciones;
    for (const Campo& c : campos)
        definiciones.push_back(definicion(c));
    definir(q, QString::fromUtf16(proveedor), texto, parametros, definiciones);
}

// The fields of the standard query (`preno`) and of the two source-table
// queries, which lack TIP_CONC, NOM_CONC and IND_PRO8 and show the company.
std::vector<Campo> camposFuente(bool preno) {
    // The first entry names Campo on both sides because a bare braced list cannot be an operand of
    // ?: in C++.
    std::vector<Campo> campos{
        preno ? Campo{u"cod_empr", kSmall, 0, u"Empresa", false} : Campo{u"cod_empr", kSmall},
        {u"rmt_nomi", kInt, 0, u"Secuencial Nómina"},
        {u"cod_empl", kFloat, 0, u"Identificación"},
        {u"nro_cont", kFijo, 12, u"Nro. Contrato"},
        {u"tip_sala", kFijo, 1, u"Tipo Salario"},
        {u"cod_tnom", kSmall, 0, u"Clase de Nómina"},
        {u"cod_cenp", kSmall, 0, u"Centro de Pago"},
        {u"cod_conc", kSmall, 0, u"Concepto"},
        {u"sec_conc", kSmall, 0, u"Secuencial Concepto"},
        {u"cod_acum", kSmall, 0, u"Concepto Acumula"},
        {u"num_cuot", kSmall, 0, u"Cuotas"},
        {u"tip_nomi", kFijo, 1, u"Tipo Nómina"},
        {u"per_acum", kSmall, 0, u"Periodo Acumula"},
        {u"mes_acum", kSmall, 0, u"Mes Acumula"},
        {u"num_dias", kFloat, 0, u"Numero Dias Periodo"},
        {u"fec_acum", kFecha, 0, u"Fecha Acumula"},
        {u"fec_inic", kFecha, 0, u"Fecha Inicio"},
        {u"fec_fina", kFecha, 0, u"Fecha Final"},
        {u"can_acum", kFloat, 0, u"Cantidad"},
        {u"val_acum", kFloat, 0, u"Valor"},
        {u"val_tota", kFloat, 0, u"Valor Total"},
        {u"num_diar", kFloat, 0, u"Numero Dias Reales"},
        {u"val_real", kFloat, 0, u"Valor Real"},
        {u"cod_arbo", kSmall, 0, u"Arbol"},
        {u"ide_arbo", kFijo, 2, u"Identificador Arbol"},
        {u"cod_ccos", kSmall, 0, u"Centro de Costos"},
        {u"cod_niv1", kInt, 0, u"Nivel 1"},
        {u"cod_niv2", kInt, 0, u"Nivel 2"},
        {u"cod_niv3", kInt, 0, u"Nivel 3"},
        {u"cod_niv4", kInt, 0, u"Nivel 4"},
        {u"cod_niv5", kInt, 0, u"Nivel 5"},
        {u"cod_niv6", kInt, 0, u"Nivel 6"},
        {u"cod_niv7", kInt, 0, u"Nivel 7"},
        {u"rmt_nive", kInt, 0, u"Identificador Nivel"},
        {u"obs_erva", kFijo, 40, u"Observaciones"},
        {u"act_usua", kFijo, 8, u"Usuario Actualización"},
        {u"act_hora", kFecha, 0, u"Hora Actualización"},
        {u"act_esta", kFijo, 1, u"Estado Actualización"},
    };
    // These go after the common fields, so a common field has the same position in QryPreno,
    // QryAcumu and QryHacum.
    if (preno) {
        campos.push_back({u"TIP_CONC", kFijo, 1, u"Tipo de Concepto"});
        campos.push_back({u"NOM_CONC", kTexto, 40, u"Nombre concepto"});
        campos.push_back({u"IND_PRO8", kFijo, 1, u"Sustitución Patronal"});
    }
    // Added last in both cases, so its position differs between QryPreno and the two source-table
    // queries: reach it by name.
    campos.push_back({u"DtfNmbEmple", kTexto, 51, u"Nombre Empleado", true, true});
    return campos;
}

// The queries of the key groupings: one definition, the key and name fields
// of the group in second and third place.
std::vector<TFieldDef> camposAgrupamiento(const Agrupamientos::TClave& clave) {
    // The group's own key and name are left out here and inserted below. Nothing checks for
    // duplicates, so a field that serves as a key or name must not be listed in this table.
    const std::vector<Campo> comunes{
        {u"COD_EMPR", kSmall, 0, u"Empresa", false},
        {u"TIP_SALA", kFijo, 1, u"Tipo Salario"},
        {u"COD_TNOM", kSmall, 0, u"Clase de Nómina"},
        {u"COD_CENP", kSmall, 0, u"Centro de Trabajo"},
        {u"COD_CONC", kSmall, 0, u"Cod. Concepto"},
        {u"NOM_CONC", kFijo, 40, u"Nombre Concepto"},
        {u"TIP_CONC", kFijo, 1, u"Tipo Concepto"},
        {u"SEC_CONC", kSmall, 0, u"Secuencial Concepto"},
        {u"COD_ACUM", kSmall, 0, u"Concepto Acumula"},
        {u"NUM_CUOT", kSmall, 0, u"Cuotas"},
        {u"TIP_NOMI", kFijo, 1, u"Tipo de Nómina"},
        {u"PER_ACUM", kSmall, 0, u"Periodo Acumula"},
        {u"MES_ACUM", kSmall, 0, u"Mes Acumula"},
        {u"NUM_DIAS", kFloat, 0, u"Nro. Días Periodo"},
        {u"FEC_ACUM", kFecha, 0, u"Fecha Acumula"},
        {u"FEC_INIC", kFecha, 0, u"Fecha Inicio"},
        {u"FEC_FINA", kFecha, 0, u"Fecha Final"},
        {u"CAN_ACUM", kFloat, 0, u"Cantidad"},
        {u"VAL_ACUM", kFloat, 0, u"Valor"},
        {u"VAL_TOTA", kFloat, 0, u"Valor Total"},
        {u"NUM_DIAR", kFloat, 0, u"Nro. Días Reales"},
        {u"VAL_REAL", kFloat, 0, u"Valor Real"},
        {u"COD_ARBO", kSmall, 0, u"Árbol"},
        {u"COD_NIV1", kInt, 0, u"Nivel 1"},
        {u"COD_NIV2", kInt, 0, u"Nivel 2"},
        {u"COD_NIV3", kInt, 0, u"Nivel 3"},
        {u"COD_NIV4", kInt, 0, u"Nivel 4"},
        {u"COD_NIV5", kInt, 0, u"Nivel 5"},
        {u"COD_NIV6", kInt, 0, u"Nivel 6"},
        {u"COD_NIV7", kInt, 0, u"Nivel 7"},
        {u"RMT_NIVE", kInt, 0, u"Secuencial de Nivel"},
        {u"IND_PRO8", kFijo, 1, u"Sustitución Patronal"},
    };
    std::vector<TFieldDef> campos;
    // Converted before the insertion, because the key and name already come as TFieldDef and the
    // two kinds cannot share one vector.
    for (const Campo& c : comunes)
        campos.push_back(definicion(c));
    // begin() + 1 keeps COD_EMPR first: the result runs COD_EMPR, key, name, TIP_SALA and so on.
    // The two definitions come from the same function agregarCampos uses, so query and grouped
    // data set describe a grouping field alike.
    campos.insert(campos.begin() + 1, {Agrupamientos::Definicion(clave.Campo),
                                       Agrupamientos::Definicion(clave.Nombre)});
    return campos;
}

// Safe to pass by value: copying an initializer_list copies no elements, and the array behind this
// one lives as long as the program. vincularParametros compares against these two names, so a
// rename must be made there as well.
const std::initializer_list<Parametro> kPeriodo{{u"FECINIC", kFecha}, {u"FECFINA", kFecha}};

// The stored texts the source queries start with select no row: the texts
// the module builds, restricted to a company code below 0.
QStringList textoEstandarVacio() {
    // This local hides the function lineas inside the body; the caller applies that function to
    // the returned list.
    QStringList lineas = TextoEstandar(QStringLiteral("nm_preno"));
    // Starts with AND, so it relies on the standard text ending inside its WHERE clause, with no
    // ORDER BY after it.
    lineas.append(QStringLiteral("   AND A.COD_EMPR < 0 "));
    return lineas;
}

// Returns one finished text, not a list, so it goes to definir without lineas. The condition is
// joined with no separator: TextoAgrupado's text must end in its WHERE conditions, with a blank or
// line break last.
QString textoAgrupadoVacio(const Agrupamientos::TClave& clave) {
    return TextoAgrupado(clave, QStringLiteral("nm_preno")) +
           QStringLiteral("AND (A.COD_EMPR < 0) ");
}

} // namespace

// Defines the queries and opens none. It reads agrupamientos_, which must be filled before the
// call, as definirAgrupamiento also requires.
void TDtmNmVosel::definirConsultas() {
    definir(QryEmple, u"DtsPEmple",
            lineas({u"SELECT COD_EMPL, NOM_EMPL, APE_EMPL"_s, u"FROM BI_EMPLE"_s,
                    u"WHERE COD_EMPR = :CODEMPR"_s, u"  AND COD_EMPL = :CODEMPL"_s}),
            {{u"CODEMPR", kSmall}, {u"CODEMPL", kFloat}},
            {{u"COD_EMPL", kFloat}, {u"NOM_EMPL", kFijo, 25}, {u"APE_EMPL", kFijo, 25}});

    // One definition on two tables.
    for (auto [consulta, proveedor, tabla] : {std::tuple{&QryAcumu, u"DtsPAcumu", u"nm_acumu"_s},
                                              std::tuple{&QryHacum, u"DtsPHacum", u"nm_hacum"_s}})
        definir(*consulta, proveedor,
                lineas({u"select * from "_s + tabla, u"where cod_empr < 0"_s,
                        u"  and fec_acum >= :FECINIC"_s, u"  and fec_acum <= :FECFINA"_s, u" "_s}),
                kPeriodo, camposFuente(false));

    // The empty braces are the parameter list: the text names none and has no WHERE, so opening
    // the query reads the table across companies.
    definir(QryNmPropaR, u"DtsPNmPropaR",
            lineas({u"SELECT COD_EMPL, NRO_CONT, COD_PROV, FEC_LIQU, VAL_LIQU FROM NM_PROPA"_s}),
            {},
            {{u"COD_EMPL", kFloat},
             {u"NRO_CONT", kTexto, 12},
             {u"COD_PROV", kSmall},
             {u"FEC_LIQU", kFecha},
             {u"VAL_LIQU", kFloat},
             {u"DtfNomEmpl", kTexto, 70, nullptr, true, true}});

    // The inner select finds the company's PAI_EMPR and the outer one the GN_PAPAI row with that
    // code. No persistent fields are declared for it.
    definir(QryGnPapai, u"DtsPGnPapai",
            lineas({u"SELECT * FROM GN_PAPAI WHERE COD_INTE = (SELECT PAI_EMPR FROM GN_EMPRE "
                    u"WHERE COD_EMPR = :COD_EMPR)"_s}),
            {{u"COD_EMPR", kSmall}}, {});

    // The queries of the key groupings: one definition but for what their
    // row of the grouping table says. GenerarSQL gives them their texts
    // before they are first bound; the stored ones are never sent.
    for (const TPiezasAgrupamiento& a : agrupamientos_) {
        // Clave is empty for the standard grouping, which is skipped here. The provider is a
        // QString and the fields are TFieldDef, so this call takes the first definir directly.
        if (const auto& clave = a.Definicion.Clave)
            definir(a.Consulta, clave->Proveedor, textoAgrupadoVacio(*clave), kPeriodo,
                    camposAgrupamiento(*clave));
    }

    definir(QryPreno, u"DtsPPreno", lineas(textoEstandarVacio()), kPeriodo, camposFuente(true));

    // An employee may have many rows in nm_preno within the period; `distinct` reduces them to
    // one. The join needs both company and employee code, since the code alone could match another
    // company's employee. The parameter names carry a P, so kPeriodo does not fit here.
    definir(
        QryEmpPreno, u"DtsPEmpPreno",
        lineas({u"select distinct A.cod_empl, B.nom_empl,B.ape_empl"_s,
                u"from nm_preno A, bi_emple B "_s, u"where A.cod_empr = :PCODEMPR"_s,
                u"  and A.cod_empr = B.cod_empr"_s, u"  and A.cod_empl = B.cod_empl"_s,
                u"     and    A.fec_acum >= :PFECINIC"_s, u"     and   A.fec_acum <= :PFECFINA"_s}),
        {{u"PCODEMPR", kSmall}, {u"PFECINIC", kFecha}, {u"PFECFINA", kFecha}},
        {{u"cod_empl", kFloat}, {u"nom_empl", kFijo, 25}, {u"ape_empl", kFijo, 40}});

    // The text is a SELECT *, so the columns expected from the table are spelled out here. The
    // codes share one type and have no label, which lets a loop over the names build them.
    std::vector<Campo> parametrosNomina;
    for (const char16_t* nombre :
         {u"cod_empr", u"cod_pens", u"cod_volu", u"cod_salu", u"cod_fons", u"cod_rete",
          u"cod_vact", u"cod_vacd", u"cod_vacr", u"cod_pri1", u"cod_pri2", u"cod_cesa",
          u"cod_cesd", u"cod_intc", u"cod_inde", u"cod_suel", u"cod_con1", u"cod_con2",
          u"cod_con3", u"cod_inte", u"cod_tran", u"cod_alim", u"cod_cscg", u"cod_rtpl",
          u"cod_rtfi", u"cod_rtre", u"cod_fore", u"cod_pere", u"cod_sare"})
        parametrosNomina.push_back({nombre, kSmall});
    // The closing columns have types of their own and so stay outside the loop.
    parametrosNomina.push_back({u"act_usua", kFijo, 8});
    parametrosNomina.push_back({u"act_hora", kFecha});
    parametrosNomina.push_back({u"act_esta", kFijo, 1});
    definir(QryNmParco, u"DtsPNmParco",
            lineas({u"SELECT * FROM NM_PARCO WHERE COD_EMPR = :PCODEMPR"_s}),
            {{u"PCODEMPR", kSmall}}, parametrosNomina);

    definir(QryNmPcesa, u"DtsPNmPcesa",
            lineas({u"SELECT PRO_TARD FROM NM_PCESA WHERE COD_EMPR =:PCODEMPR"_s}),
            {{u"PCODEMPR", kSmall}}, {{u"PRO_TARD", kSmall}});

    // Rows are not summed: several records of one employee and concept in the period come back as
    // several rows, and adding them up falls to the reader. Both ends of the period are included.
    definir(
        QryMinutard, u"DtsPMinutard",
        lineas({u"SELECT CAN_ACUM FROM NM_PRENO                "_s, u" WHERE COD_EMPR =:PCODEMPR"_s,
                u"   AND COD_CONC =:PCODCONC  "_s, u"   AND COD_EMPL =:PCODEMPL"_s,
                u"   AND FEC_ACUM >= :PFECINIC"_s, u"   AND FEC_ACUM <= :PFECFINA"_s}),
        {{u"PCODEMPR", kSmall},
         {u"PCODCONC", kSmall},
         {u"PCODEMPL", kFloat},
         {u"PFECINIC", kFecha},
         {u"PFECFINA", kFecha}},
        {{u"CAN_ACUM", kFloat}});

    // Queries whose texts and fields come with the pieces that use them.
    for (auto [consulta, proveedor] : {
             // Only the provider is set here. vincularParametros writes QryAgrRepor's text anew
             // for each grouping, and definirAgrupamiento gives QryNmEntid its parameters and
             // fields. The pairs hold pointers, so the copies made by the loop still act on the
             // module's own queries.
             std::pair{&QryConce, u"DtsPConce"},
             std::pair{&QryNmHsuel, u"DtsPNmHsuel"},
             std::pair{&QryNmContr, u"DtsPNmContr"},
             std::pair{&QryAgrRepor, u"DtsPAgrRepor"},
             std::pair{&QryNmHicar, u"DtsPNmHicar"},
             std::pair{&QryCargoAcumuPreno, u"DtsPCargoAcumuPreno"},
             std::pair{&QryNmPropa, u"DtsPNmPropa"},
             std::pair{&QryDpreno, u"DtsPDpreno"},
             std::pair{&QryNmBepro, u"DtsPNmBepro"},
             std::pair{&QryNmEntid, u"DtsPNmEntid"},
         })
        consulta->SetProviderName(QString::fromUtf16(proveedor));
}

} // namespace DNmVosel
