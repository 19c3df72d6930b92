/*
 * Builds the table that describes the report's groupings and hands it out by position. The first
 * call of Tabla builds the rows and keeps them for the rest of the run; Agrupamiento looks one up
 * there after checking the index. The standard row spells out its own fields and has no Clave,
 * while the key rows pass through porClave, which derives their field list from the key.
 * Definicion turns a field of a row into the definition a data set is created from.
 */
#include "report/agrupamientos/Agrupamientos.h"

#include <utility>

namespace Agrupamientos {

namespace {

using namespace Qt::StringLiterals;
using data::FieldType;

// Size and label may be left out: a numeric or date field keeps size 0, and an empty label means
// none is set.
TCampo de(const QString& nombre, FieldType tipo, int tamano = 0, const QString& etiqueta = {}) {
    return {.Nombre = nombre, .Tipo = tipo, .Tamano = tamano, .Etiqueta = etiqueta};
}

// Variable-width text without a label, used by the standard row; the key rows take fijo instead,
// which gives fixed-width text and a label.
TCampo texto(const QString& nombre, int tamano) {
    return de(nombre, FieldType::String, tamano);
}

TCampo fijo(const QString& nombre, int tamano, const QString& etiqueta) {
    return de(nombre, FieldType::FixedChar, tamano, etiqueta);
}

// A key grouping: the fields of its data set are the key and its name, then
// the concept and the first month of its amounts.
TAgrupamiento porClave(TAgrupamiento agrupamiento, TClave clave) {
    // The key's two fields are copied here before clave is moved from below; in the reverse order
    // the list would start with emptied fields. For cost centres it begins COD_CCOS, NOM_CCOS,
    // COD_CONC. The fields that the key rows' indexes name must all be in this list.
    agrupamiento.Campos = {clave.Campo,
                           clave.Nombre,
                           de(u"COD_CONC"_s, FieldType::SmallInt, 0, u"Cod. Concepto"_s),
                           fijo(u"NOM_CONC"_s, 40, u"Nombre Concepto"_s),
                           fijo(u"TIP_CONC"_s, 1, u"Tipo Concepto"_s),
                           de(u"FEC_ACUM"_s, FieldType::DateTime)};
    agrupamiento.Clave = std::move(clave);
    return agrupamiento;
}

// The position of a row is its number in the grouping choice, so a row inserted in the middle
// shifts the ones after it and the choice must change with it.
std::vector<TAgrupamiento> tabla() {
    std::vector<TAgrupamiento> t;
    // Here the alias differs from the data set: the template's cells say CdsReporte while the rows
    // live in CdsRptEstandar. Clave stays empty, which is how other code can tell this row from a
    // key grouping.
    t.push_back({
        .Item = u"Estándar"_s,
        .Descripcion = u"Reporte Agrupamiento Estándar"_s,
        .Consulta = u"QryPreno"_s,
        .Datos = u"CdsRptEstandar"_s,
        .Plantilla = u"frxRptEstandar"_s,
        .Enlace = u"frxDBDtsEstandar"_s,
        .Alias = u"CdsReporte"_s,
        .Campos = {de(u"COD_EMPL"_s, FieldType::Float), texto(u"NRO_CONT"_s, 12),
                   de(u"COD_CONC"_s, FieldType::SmallInt), texto(u"NOM_CONC"_s, 40),
                   de(u"FEC_ACUM"_s, FieldType::DateTime), texto(u"TIP_CONC"_s, 1),
                   texto(u"NOM_EMPL"_s, 45), texto(u"APE_EMPL"_s, 45), texto(u"COD_CARG"_s, 6),
                   texto(u"NOM_CARG"_s, 40), de(u"COD_CCOS"_s, FieldType::SmallInt),
                   texto(u"NOM_CCOS"_s, 90), texto(u"IND_ACTI"_s, 1),
                   de(u"FEC_INGR"_s, FieldType::DateTime), de(u"FEC_CONT"_s, FieldType::DateTime),
                   de(u"FEC_DEJA"_s, FieldType::DateTime), de(u"SUE_BASI"_s, FieldType::Float),
                   texto(u"NOM_ENTI"_s, 40)},
        .CamposEnlace = TCamposEnlace::Lista,
        .Indice = {u"IndiceRpt"_s, u"COD_EMPL;NRO_CONT;TIP_CONC;COD_CONC;FEC_ACUM"_s, {}},
    });
    // The key comes from the source table A and its name from C. The join is on company as well as
    // code, so an equal code of another company does not match.
    t.push_back(porClave(
        {.Item = u"Centro de Costos"_s,
         .Descripcion = u"Reporte Agrupado por Centro de Costos"_s,
         .Consulta = u"QryAgrCcos"_s,
         .Datos = u"CdsAgrCcos"_s,
         .Plantilla = u"frxRptAgrCcos"_s,
         .Enlace = u"frxDBDtsAgrCcos"_s,
         .Alias = u"CdsAgrCcos"_s,
         .CamposEnlace = TCamposEnlace::Lista,
         .Indice = {u"IN_COD_CCOS"_s, u"COD_CCOS;TIP_CONC;COD_CONC"_s, data::ixCaseInsensitive}},
        {.Campo = de(u"COD_CCOS"_s, FieldType::SmallInt, 0, u"Cód. Centro de Costos"_s),
         .Nombre = fijo(u"NOM_CCOS"_s, 90, u"Nom. Centro de Costos"_s),
         .ColumnaClave = u"A.COD_CCOS"_s,
         .ColumnaNombre = u"C.NOM_CCOS"_s,
         .Tablas = u" A, NM_CONCE B, GN_CCOST C "_s,
         .Uniones = {u"(A.COD_EMPR = C.COD_EMPR)"_s, u"(A.COD_CCOS = C.COD_CCOS)"_s},
         .Proveedor = u"DtsPAgrCcos"_s,
         .Titulo = u"Centro de Costos:"_s,
         .Esquema = TEsquema::NombreClave}));
    // Same shape as the cost centre row, but the key is fixed text of 6 characters and the link
    // hands over all the data set's fields instead of a list.
    t.push_back(porClave(
        {.Item = u"Cargo"_s,
         .Descripcion = u"Reporte Agrupado por Cargo"_s,
         .Consulta = u"QryAgrCarg"_s,
         .Datos = u"CdsAgrCarg"_s,
         .Plantilla = u"frxRptAgrCarg"_s,
         .Enlace = u"frxDBDtsAgrCarg"_s,
         .Alias = u"CdsAgrCarg"_s,
         .CamposEnlace = TCamposEnlace::Todos,
         .Indice = {u"IN_COD_CARG"_s, u"COD_CARG;TIP_CONC;COD_CONC"_s, data::ixCaseInsensitive}},
        {.Campo = fijo(u"COD_CARG"_s, 6, u"Cód. Cargo"_s),
         .Nombre = fijo(u"NOM_CARG"_s, 40, u"Nombre Cargo"_s),
         .ColumnaClave = u"A.COD_CARG"_s,
         .ColumnaNombre = u"C.NOM_CARG"_s,
         .Tablas = u" A, NM_CONCE B, BI_CARGO C "_s,
         .Uniones = {u"(A.COD_EMPR = C.COD_EMPR)"_s, u"(A.COD_CARG = C.COD_CARG)"_s},
         .Proveedor = u"DtsPAgrCarg"_s,
         .Titulo = u"Cargo:"_s,
         .Esquema = TEsquema::NombreClave}));
    // The key is selected from C, not from the source table: A.COD_CARG finds the position in C,
    // whose COD_NIVE then finds the level's name in D. Hence two pairs of joins, both of which
    // include the company.
    t.push_back(porClave(
        {.Item = u"Nivel del Cargo"_s,
         .Descripcion = u"Reporte Agrupado por Niveles de Cargo"_s,
         .Consulta = u"QryAgrNcar"_s,
         .Datos = u"CdsAgrNcar"_s,
         .Plantilla = u"frxRptAgrNcar"_s,
         .Enlace = u"frxDBDtsAgrNcar"_s,
         .Alias = u"CdsAgrNcar"_s,
         .CamposEnlace = TCamposEnlace::Lista,
         .Indice = {u"IN_COD_NIVE"_s, u"COD_NIVE;TIP_CONC;COD_CONC"_s, data::ixCaseInsensitive}},
        {.Campo = fijo(u"COD_NIVE"_s, 2, u"Cod. Nivel Cargo"_s),
         .Nombre = fijo(u"NOM_NIVE"_s, 40, u"Nom. Nivel Cargo"_s),
         .ColumnaClave = u"C.COD_NIVE"_s,
         .ColumnaNombre = u"D.NOM_NIVE"_s,
         .Tablas = u" A, NM_CONCE B, BI_CARGO C, AC_NIVEL D "_s,
         .Uniones = {u"(A.COD_EMPR = C.COD_EMPR)"_s, u"(A.COD_CARG = C.COD_CARG)"_s,
                     u"(C.COD_EMPR = D.COD_EMPR)"_s, u"(C.COD_NIVE = D.COD_NIVE)"_s},
         .Proveedor = u"DtsPAgrNcar"_s,
         .Titulo = u"Nivel de Cargo:"_s,
         .Esquema = TEsquema::Clave}));
    // The related position is read from the contract row C, matched by company, position, employee
    // and contract number; COD_CARE then leads to its name in D. Without the employee and contract
    // conditions, one source row would match the contracts of other employees in the same position
    // and its amounts would be repeated.
    t.push_back(porClave(
        {.Item = u"Cargo Relacionado"_s,
         .Descripcion = u"Reporte Agrupado por Cargos Relacionados"_s,
         .Consulta = u"QryAgrCrel"_s,
         .Datos = u"CdsAgrCrel"_s,
         .Plantilla = u"frxRptAgrCrel"_s,
         .Enlace = u"frxDBDtsAgrCrel"_s,
         .Alias = u"CdsAgrCrel"_s,
         .CamposEnlace = TCamposEnlace::Todos,
         .Indice = {u"IN_COD_CARE"_s, u"COD_CARE;TIP_CONC;COD_CONC"_s, data::ixCaseInsensitive}},
        {.Campo = fijo(u"COD_CARE"_s, 6, u"Cód. Cargo Relacionado"_s),
         .Nombre = fijo(u"NOM_CARE"_s, 128, u"Nom. Cargo Relacionado"_s),
         .ColumnaClave = u"C.COD_CARE"_s,
         .ColumnaNombre = u"D.NOM_CARE"_s,
         .Tablas = u" A, NM_CONCE B, NM_CONTR C, NM_CAREL D "_s,
         .Uniones = {u"(A.COD_EMPR = C.COD_EMPR)"_s, u"(A.COD_CARG = C.COD_CARG)"_s,
                     u"(A.COD_EMPL = C.COD_EMPL)"_s, u"(A.NRO_CONT = C.NRO_CONT)"_s,
                     u"(C.COD_EMPR = D.COD_EMPR)"_s, u"(C.COD_CARE = D.COD_CARE)"_s},
         .Proveedor = u"DtsPAgrCrel"_s,
         .Titulo = u"Cargo Relacionado:"_s,
         .Esquema = TEsquema::Clave}));
    return t;
}

} // namespace

// The fixed-width flag follows from the type alone: a COD_CARG made by fijo with 6 gives Size 6
// and FixedChar true, one made by texto with 6 gives Size 6 and FixedChar false.
data::TFieldDef Definicion(const TCampo& pCampo) {
    data::TFieldDef def;
    def.Name = pCampo.Nombre;
    def.DataType = pCampo.Tipo;
    def.Size = pCampo.Tamano;
    def.FixedChar = pCampo.Tipo == FieldType::FixedChar;
    def.DisplayLabel = pCampo.Etiqueta;
    return def;
}

std::span<const TAgrupamiento> Tabla() {
    // Built once, on the first call, and constant afterwards, so spans and row pointers taken from
    // it stay valid until the program ends.
    static const std::vector<TAgrupamiento> t = tabla();
    return t;
}

const TAgrupamiento* Agrupamiento(int pInIndice) {
    const std::span<const TAgrupamiento> t = Tabla();
    // The size is cast to int so that a negative index is compared as a signed number. With five
    // rows, 4 gives the last one, while -1 and 5 give null.
    if (pInIndice < 0 || pInIndice >= int(t.size()))
        return nullptr;
    return &t[std::size_t(pInIndice)];
}

} // namespace Agrupamientos
