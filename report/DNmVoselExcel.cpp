// The spreadsheet export of the annualised payroll: income and deduction
// blocks, net pay, contributions per benefit provider and the quantity rows,
// each by calendar month; and the quantity sums the print layout reads.
//
// Every statement here reads the source table alone under the alias A and
// takes the standard query's conditions (gStCondicion) as they stand in its
// command text: the period, the company and the user's filter, all of them
// with bound parameter markers. Their values come from the standard query's
// own parameters, so that nothing of what the user typed becomes SQL text.
#include "report/DNmVosel.h"
#include "report/UNmVosel.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "shared/AbrirConsulta.h"
#include "vcl/Application.h"

#include <QComboBox>

#include <algorithm>
#include <cassert>
#include <optional>

namespace DNmVosel {

using namespace Qt::StringLiterals;

// The export keeps its state in these globals: the handles of the spreadsheet, the current cell,
// the sums and the conditions. Two exports therefore cannot run interleaved. liberarExportacion
// lets go of the handles and texts.
spreadsheet::Application gVaExcel;
spreadsheet::Workbook gVaLibro;
// The row the writing helpers work on. Callers set it before they call escribirSumas,
// escribirCeros, escribirNeto or Escribir, and DetalleExcel leaves it on its total row so that the
// next block can be placed from there.
std::int32_t gInFila = 0;
// Serves as the loop counter of the writing helpers, so its value does not survive a call to one
// of them.
std::int32_t gInColumna = 0;
// The sums are indexed by sheet column, not by month: 4 to 15 are the months and 16 is the total.
// escribirNeto relies on income and deductions sharing this layout.
TArSumas gArIngresos;
TArSumas gArDescuentos;
TArSumas gArAportes;
TArSumas gArVariables;
QString gStCondicion;
QString gStSQLPreno;
// Rebuilt by each DetalleExcel call, so after the export it holds the concepts of the deduction
// block.
TArConNomi gArConceptos;

// Used as a template: Workbooks().Add creates a new workbook based on this file and does not open
// the file itself for writing.
const QString cStPlantillaExcel = u"C:\\Quelta\\Pirk\\nm\\wrk\\QPlanillaAnualizada.xls"_s;

// Takes the sheet column itself and shifts it to the array's base. The range check is an assert
// and is gone in builds with NDEBUG, so callers must pass a column between cInPrimera and
// cInUltima.
double& TArSumas::operator[](int pInColumna) {
    assert(pInColumna >= cInPrimera && pInColumna <= cInUltima);
    return valores_[std::size_t(pInColumna - cInPrimera)];
}

double TArSumas::operator[](int pInColumna) const {
    assert(pInColumna >= cInPrimera && pInColumna <= cInUltima);
    return valores_[std::size_t(pInColumna - cInPrimera)];
}

namespace {

// Month m stands in column m + 3: January in 4, December in 15. sumarMeses and ExportarExcel use
// the literal 3 for the same shift, so it has to change together with these constants.
constexpr int cInColEnero = 4;
constexpr int cInColDiciembre = 15;
constexpr int cInColTotal = 16;

// The standard query's join to the concept table B. The statements here read alias A alone, where
// a reference to B would not resolve, so CondicionEstandar takes this text out together with its
// trailing AND. It must match the standard text character for character, apart from case.
const QString cStJuntaConcepto = u"(B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC) AND"_s;

int empresa() {
    return vcl::Application().Tag();
}

// The parameter form's source list stands on "Prenómina".
bool origenPrenomina() {
    // Index 0 is the one tested; any other choice makes the callers read the accumulated table.
    return UNmVosel::FrmNmVosel->CmbOrigen->currentIndex() == 0;
}

// Font size 8, bold where said, then the value: the order the spreadsheet
// application is driven in for every cell.
void escribirCelda(int pInFila, int pInColumna, const rtl::Variant& pVaValor,
                   bool pBoNegrita = false) {
    spreadsheet::Range celda = gVaExcel.Cells(pInFila, pInColumna);
    celda.Font().SetSize(8);
    // Bold is switched on but never off here, so a plain cell keeps the weight the template gave
    // it.
    if (pBoNegrita)
        celda.Font().SetBold(true);
    celda.SetValue(pVaValor);
}

// One row's amounts by calendar month; a month nothing was added to shows
// the integer 0, not an amount.
class TFilaMeses {
public:
    /// Adds to month `pInMes` (1 to 12); another month number is ignored.
    /// True when it was added.
    bool Sumar(int pInMes, double pExValor) {
        // The caller needs the result: a rejected month must stay out of the block's sums too, or
        // the rows would no longer add up to the total line.
        if (pInMes < 1 || pInMes > 12)
            return false;
        std::optional<double>& mes = meses_[std::size_t(pInMes - 1)];
        // The first amount turns the empty month into a value. Adding 100 and then 50 to month 3
        // leaves 150 in meses_[2] and 150 in total_. A month whose amounts cancel out holds 0.0
        // and still counts as filled.
        mes = mes.value_or(0.0) + pExValor;
        total_ += pExValor;
        return true;
    }
    /// Columns 4 to 15 and the total in 16 of row gInFila.
    void Escribir() const {
        for (gInColumna = cInColEnero; gInColumna <= cInColDiciembre; ++gInColumna) {
            const std::optional<double>& mes = meses_[std::size_t(gInColumna - cInColEnero)];
            escribirCelda(gInFila, gInColumna, mes ? rtl::Variant(*mes) : rtl::Variant(0));
        }
        // The total is written as an amount even when it is zero, unlike an empty month.
        escribirCelda(gInFila, cInColTotal, total_);
    }

private:
    std::array<std::optional<double>, 12> meses_;
    double total_ = 0;
};

// Reads the open QryDpreno-like result (mes_acum, val_acum) into a row and
// into `pArSumas`, by the month's column and the total.
TFilaMeses sumarMeses(data::SClientDataSet& pQry, TArSumas& pArSumas) {
    // Rows of the same month add up, which matters when the query groups two concepts. For month 1
    // with 1000 and month 3 with 500, the sums gain 1000 in column 4, 500 in column 6 and 1500 in
    // column 16. The cursor is left at the end of the result.
    TFilaMeses fila;
    pQry.First();
    while (!pQry.Eof()) {
        const int mes = pQry.FieldByName(u"mes_acum"_s).AsInteger();
        const double valor = pQry.FieldByName(u"val_acum"_s).AsFloat();
        if (fila.Sumar(mes, valor)) {
            pArSumas[mes + 3] += valor;
            pArSumas[cInColTotal] += valor;
        }
        pQry.Next();
    }
    return fila;
}

// Columns 4 to 16 of row gInFila from the sums.
void escribirSumas(const TArSumas& pArSumas) {
    for (gInColumna = cInColEnero; gInColumna <= cInColTotal; ++gInColumna)
        escribirCelda(gInFila, gInColumna, pArSumas[gInColumna]);
}

// Columns 4 to 16 of row gInFila: the integer 0.
void escribirCeros() {
    for (gInColumna = cInColEnero; gInColumna <= cInColTotal; ++gInColumna)
        escribirCelda(gInFila, gInColumna, 0);
}

// Columns 4 to 16 of row gInFila: income less deductions, signed.
void escribirNeto() {
    // The total column is subtracted like the months: 5000 of income and 1200 of deductions give
    // 3800 in column 16.
    for (gInColumna = cInColEnero; gInColumna <= cInColTotal; ++gInColumna)
        escribirCelda(gInFila, gInColumna, gArIngresos[gInColumna] - gArDescuentos[gInColumna]);
}

} // namespace

// Cuts the text between the first WHERE and the first ORDER after it. From "select x from t A
// where A.c = 1 order by 2" it returns " A.C = 1 ", in upper case like the rest. A text with no
// WHERE gives back pStAnterior, and one with no ORDER is taken to its end.
QString CondicionEstandar(const QString& pStTexto, const QString& pStAnterior) {
    const QString texto = rtl::UpperCase(pStTexto);
    const qsizetype donde = texto.indexOf(u"WHERE"_s);
    if (donde < 0)
        return pStAnterior;
    QString condicion = texto.mid(donde + 5);
    const qsizetype orden = condicion.indexOf(u"ORDER"_s);
    if (orden >= 0)
        condicion.truncate(orden);
    condicion.replace(cStJuntaConcepto, u" "_s, Qt::CaseInsensitive);
    return condicion;
}

// Gives the export's four queries their starting statements, parameters and fields. The export
// rewrites three of the statements later but keeps the fields, so the new statements must go on
// returning the columns these fields name.
void TDtmNmVosel::definirConsultasExcel() {
    QryConce.SQL().Add(u"SELECT COD_CONC, NOM_CONC, TIP_CONC FROM NM_CONCE"_s);
    QryConce.SQL().Add(u"WHERE COD_EMPR = :CODEMPR AND COD_CONC = :CODCONC"_s);
    for (const char16_t* nombre : {u"CODEMPR", u"CODCONC"}) {
        data::TParam& p = QryConce.ParamByName(QString::fromUtf16(nombre));
        p.SetDataType(data::FieldType::SmallInt);
        p.SetKind(data::ParamType::Input);
    }
    // Shortens the field definitions below. It knows nothing of amounts, so VAL_LIQU gets its
    // display format by hand further down.
    const auto campo = [](const char16_t* nombre, data::FieldType tipo, int tamano = 0) {
        data::TFieldDef def;
        def.Name = QString::fromUtf16(nombre);
        def.DataType = tipo;
        def.Size = tamano;
        def.FixedChar = tipo == data::FieldType::FixedChar;
        return def;
    };
    QryConce.AddField(campo(u"COD_CONC", data::FieldType::SmallInt));
    QryConce.AddField(campo(u"NOM_CONC", data::FieldType::FixedChar, 40));
    QryConce.AddField(campo(u"TIP_CONC", data::FieldType::FixedChar, 1));

    // Replaced before every open; kept as the query was defined.
    QryDpreno.SQL().Add(u"SELECT * FROM NM_PRENO"_s);
    QryDpreno.SQL().Add(u"WHERE COD_EMPR = :PCODEMPR AND COD_EMPL = :PCOD_EMPL"_s);
    QryDpreno.ParamByName(u"PCODEMPR"_s).SetDataType(data::FieldType::SmallInt);
    QryDpreno.ParamByName(u"PCOD_EMPL"_s).SetDataType(data::FieldType::Float);
    for (const char16_t* nombre : {u"PCODEMPR", u"PCOD_EMPL"})
        QryDpreno.ParamByName(QString::fromUtf16(nombre)).SetKind(data::ParamType::Input);

    // The provider list of the contributions block. Its single parameter is the company, which
    // ExportarExcel passes by position.
    QryNmBepro.SQL().Add(u"SELECT COD_PROV,NOM_PROV  FROM NM_BEPRO "_s);
    QryNmBepro.SQL().Add(u"WHERE COD_EMPR    = :PCODEMPR"_s);
    QryNmBepro.SQL().Add(u"  AND  IND_PROV = 'A'"_s);
    QryNmBepro.ParamByName(u"PCODEMPR"_s).SetDataType(data::FieldType::SmallInt);
    QryNmBepro.ParamByName(u"PCODEMPR"_s).SetKind(data::ParamType::Input);
    QryNmBepro.AddField(campo(u"COD_PROV", data::FieldType::SmallInt));
    QryNmBepro.AddField(campo(u"NOM_PROV", data::FieldType::String, 40));

    // The export replaces this statement before it opens the query; the
    // provider's parameter, last, stays undeclared.
    QryNmPropa.SQL().Add(u"SELECT COD_PROV, FEC_LIQU, SUM(VAL_LIQU) AS VAL_LIQU FROM NM_PROPA"_s);
    QryNmPropa.SQL().Add(u"WHERE COD_EMPR = :PCODEMPR AND IND_PROV = 'A'"_s);
    QryNmPropa.SQL().Add(u"  AND FEC_LIQU >= :PFECINIC AND FEC_LIQU <= :PFECFINA"_s);
    QryNmPropa.SQL().Add(u"  AND COD_PROV = :PCODPROV"_s);
    QryNmPropa.SQL().Add(u"GROUP BY COD_PROV, FEC_LIQU"_s);
    QryNmPropa.ParamByName(u"PCODEMPR"_s).SetDataType(data::FieldType::SmallInt);
    QryNmPropa.ParamByName(u"PFECINIC"_s).SetDataType(data::FieldType::DateTime);
    QryNmPropa.ParamByName(u"PFECFINA"_s).SetDataType(data::FieldType::DateTime);
    for (const char16_t* nombre : {u"PCODEMPR", u"PFECINIC", u"PFECFINA"})
        QryNmPropa.ParamByName(QString::fromUtf16(nombre)).SetKind(data::ParamType::Input);
    QryNmPropa.AddField(campo(u"COD_PROV", data::FieldType::SmallInt));
    QryNmPropa.AddField(campo(u"FEC_LIQU", data::FieldType::DateTime));
    data::TFieldDef valor = campo(u"VAL_LIQU", data::FieldType::Float);
    valor.DisplayFormat = u"#,##0.00"_s;
    QryNmPropa.AddField(valor);
}

// Releases the workbook before the application that owns it. With gStCondicion emptied, a later
// standard text without WHERE can no longer fall back on old conditions. The sums stay, since
// ExportarExcel sets them to zero at its start.
void TDtmNmVosel::liberarExportacion() {
    gVaLibro = {};
    gVaExcel = {};
    gStSQLPreno.clear();
    gStCondicion.clear();
    gArConceptos.clear();
}

// Has to run before any statement is built from gStCondicion, and again whenever the standard
// query's text changes. The previous conditions go in as the fallback for a text without WHERE.
void TDtmNmVosel::PrepararCondicion() {
    gStSQLPreno = rtl::UpperCase(QryPreno.CommandText());
    gStCondicion = CondicionEstandar(gStSQLPreno, gStCondicion);
}

// Call this after the statement is in place, because it walks the parameters that statement has.
// They are matched by name; one the standard query lacks, such as PCODEMPR, is left alone and
// remains for the caller to fill.
void TDtmNmVosel::asignarParametrosCondicion(data::SClientDataSet& pQry) {
    for (int i = 0; i < pQry.Params().Count(); ++i) {
        data::TParam& destino = pQry.Params()[i];
        if (const data::TParam* origen = QryPreno.Params().FindParam(destino.Name())) {
            destino.SetDataType(origen->DataType());
            destino.SetKind(data::ParamType::Input);
            destino.SetValue(origen->Value());
        }
    }
}

// Builds the statement and fills the company, the period and the user's conditions, but does not
// open it: callers still have to give values to the markers their own filters brought in. Each
// filter must begin with "and", as the company condition stands before it.
void TDtmNmVosel::prepararSumasPorMes(const QString& pStCampo, const QString& pStTabla,
                                      const QStringList& pArFiltros, rtl::TDateTime pDtInicio,
                                      rtl::TDateTime pDtFin) {
    QryDpreno.Close();
    QryDpreno.SQL().Clear();
    QryDpreno.SQL().Add(u"SELECT  cod_conc,mes_acum,sum("_s + pStCampo + u") as val_acum "_s);
    QryDpreno.SQL().Add(u"FROM "_s + pStTabla + u" A"_s);
    QryDpreno.SQL().Add(u"WHERE cod_empr = :PCODEMPR  "_s);
    for (const QString& filtro : pArFiltros)
        QryDpreno.SQL().Add(filtro);
    QryDpreno.SQL().Add(u" and "_s + gStCondicion);
    // One row per concept and month, so a filter that lets in several concepts yields several rows
    // for one month.
    QryDpreno.SQL().Add(u" group by cod_conc, mes_acum "_s);
    QryDpreno.SQL().Add(u" Order by mes_acum "_s);

    // The copy comes first because it also fills FECINIC and FECFINA from the standard query; the
    // two dates set afterwards must win. Both markers come from gStCondicion, which therefore has
    // to contain the period.
    asignarParametrosCondicion(QryDpreno);
    QryDpreno.ParamByName(u"PCODEMPR"_s).SetAsInteger(empresa());
    QryDpreno.ParamByName(u"FECINIC"_s).SetAsDateTime(pDtInicio);
    QryDpreno.ParamByName(u"FECFINA"_s).SetAsDateTime(pDtFin);
}

void TDtmNmVosel::abrirCantidades(int pInCodConc, int pInCodCon1, const QString& pStNomTabl,
                                  bool pBoIncProt, const std::pair<double, QString>* pEmpleado) {
    QStringList filtros;
    // The protocol group takes precedence: when it is asked for, both concept codes are ignored.
    // Otherwise codes 5 and 0 select concept 5 alone, and 5 and 7 select either one. An empty
    // QryNmPcesa counts as group 0.
    if (pBoIncProt) {
        const int grupo =
            QryNmPcesa.IsEmpty() ? 0 : QryNmPcesa.FieldByName(u"PRO_TARD"_s).AsInteger();
        filtros << u" and  cod_conc in(SELECT COD_CONC FROM NM_PROTO WHERE COD_EMPR = "
                   u":PCODEMPR AND COD_PROT = "_s +
                       QString::number(grupo) + u')';
    } else if (pInCodCon1 != 0) {
        filtros << u" and  (cod_conc =  :PCODCONC OR cod_conc = :PCODCON1 )"_s;
    } else {
        filtros << u" and  cod_conc =  :PCODCONC "_s;
    }
    if (pEmpleado)
        filtros << u" and  (COD_EMPL =  :PCODEMPL) "_s << u" and  (NRO_CONT =  :PNROCONT) "_s;
    prepararSumasPorMes(u"can_acum"_s, pStNomTabl, filtros, gDtFecInic, gDtFecFina);

    // These conditions repeat the ones that chose the filters above, so that a value is set just
    // for markers the statement contains. A change in one place needs the same change in the
    // other.
    if (pEmpleado) {
        QryDpreno.ParamByName(u"PCODEMPL"_s).SetAsFloat(pEmpleado->first);
        QryDpreno.ParamByName(u"PNROCONT"_s).SetAsString(pEmpleado->second);
    }
    if (!pBoIncProt) {
        QryDpreno.ParamByName(u"PCODCONC"_s).SetAsInteger(pInCodConc);
        if (pInCodCon1 != 0)
            QryDpreno.ParamByName(u"PCODCON1"_s).SetAsInteger(pInCodCon1);
    }
    QryDpreno.Open();
}

void TDtmNmVosel::DetallePreno(int pInCodConc, int pInCodCon1, const QString& pStNomTabl,
                               bool pBoIncProt, double pExCodEmpl, const QString& pStNroCont) {
    // The print layout calls this without running the export: the
    // conditions come from the standard query as it stands now, never from
    // an earlier export of other conditions (whose parameters the standard
    // query may no longer hold).
    PrepararCondicion();
    // abrirCantidades uses the pointer to this local pair only during the call. With gSmOpcRpt
    // other than 0 it gets null, and the quantities then cover the employees the conditions admit
    // instead of one.
    const std::pair<double, QString> empleado{pExCodEmpl, pStNroCont};
    abrirCantidades(pInCodConc, pInCodCon1, pStNomTabl, pBoIncProt,
                    UNmVosel::gSmOpcRpt == 0 ? &empleado : nullptr);
    QryDpreno.First();
}

void TDtmNmVosel::DetalleVariables(int pInCodConc, int pInCodCon1, int Index,
                                   const QString& pStNomTabl, bool pBoIncProt) {
    // The helpers below write to the shared row, so it is set before either branch. With no data
    // the row gets zeros and gArVariables stays as it was.
    gInFila = Index;
    abrirCantidades(pInCodConc, pInCodCon1, pStNomTabl, pBoIncProt, nullptr);
    if (QryDpreno.IsEmpty()) {
        escribirCeros();
        return;
    }
    sumarMeses(QryDpreno, gArVariables).Escribir();
}

// Leaves QryDpreno closed with its parameters complete; the caller opens it.
void TDtmNmVosel::ConsultaDetalleSQL(const QString& pStTabla, const QString& pStNomCamp,
                                     int pInCodConc, rtl::TDateTime pDtFecInic,
                                     rtl::TDateTime pDtFecFina) {
    prepararSumasPorMes(pStNomCamp, pStTabla, {u" and  cod_conc =  :PCODCONC "_s}, pDtFecInic,
                        pDtFecFina);
    QryDpreno.ParamByName(u"PCODCONC"_s).SetAsInteger(pInCodConc);
}

void TDtmNmVosel::DetalleExcel(const QString& tipcon, int index) {
    // Only "I" means income. Another type falls to the deduction sums and titles, while the
    // concept query still filters by the type as given.
    const bool ingresos = tipcon == u"I"_s;
    TArSumas& sumas = ingresos ? gArIngresos : gArDescuentos;

    // First pass: collects the distinct concepts of the wanted type from the standard query's
    // rows, which must already be open. The concepts keep the order in which they first appear,
    // and that order becomes the order of the sheet's rows.
    QryPreno.First();
    gArConceptos.clear();
    while (!QryPreno.Eof()) {
        QryConce.Close();
        QryConce.SQL().Clear();
        QryConce.SQL().Add(u"SELECT COD_CONC, NOM_CONC, TIP_CONC  FROM NM_CONCE  WHERE COD_EMPR = "
                           u":PCODEMPR   AND COD_CONC  = :PCODCONC  AND TIP_CONC  = :PTIPCON "_s);
        QryConce.ParamByName(u"PCODEMPR"_s).SetAsInteger(empresa());
        QryConce.ParamByName(u"PCODCONC"_s)
            .SetAsInteger(QryPreno.FieldByName(u"cod_conc"_s).AsInteger());
        QryConce.ParamByName(u"PTIPCON"_s).SetAsString(tipcon);
        QryConce.Open();
        // Empty when the row's concept is of the other type, since the type is part of the
        // condition; such a row is passed over.
        if (!QryConce.IsEmpty()) {
            const auto codigo = std::int16_t(QryConce.FieldByName(u"COD_CONC"_s).AsInteger());
            const bool visto =
                std::any_of(gArConceptos.begin(), gArConceptos.end(),
                            [codigo](const TConNomi& c) { return c.CodConc == codigo; });
            if (!visto)
                gArConceptos.push_back({codigo, QryConce.FieldByName(u"NOM_CONC"_s).AsString()});
        }
        QryPreno.Next();
    }

    gInFila = index;
    escribirCelda(gInFila, 1, ingresos ? u"INGRESOS "_s : u"DESCUENTOS "_s, true);
    QryPreno.First();

    const QString tabla = origenPrenomina() ? u"nm_preno"_s : u"nm_acumu"_s;
    // Second pass, one row per concept. Starting at 11 with three concepts, the title is in row
    // 11, the concepts in 12 to 14 and the total in 15. A concept without amounts keeps its row
    // with just code and name.
    for (const TConNomi& concepto : gArConceptos) {
        ++gInFila;
        escribirCelda(gInFila, 1, QString::number(concepto.CodConc));
        escribirCelda(gInFila, 2, concepto.NomConc);
        ConsultaDetalleSQL(tabla, u"val_acum"_s, concepto.CodConc, gDtFecInic, gDtFecFina);
        QryDpreno.Open();
        QryDpreno.First();
        if (!QryDpreno.IsEmpty())
            sumarMeses(QryDpreno, sumas).Escribir();
    }

    ++gInFila;
    escribirCelda(gInFila, 2, ingresos ? u"TOTAL INGRESOS "_s : u"TOTAL DESCUENTOS "_s, true);
    escribirSumas(sumas);
}

// Needs the parameter form to exist, the period dates to be set, and QryPreno, QryNmParco and
// QryNmPcesa to be ready for reading. The blocks must be written in this order, since each one is
// placed from the last row of the one before.
void TDtmNmVosel::ExportarExcel() {
    // 1. The standard query's conditions.
    PrepararCondicion();

    // 2. The workbook, shown before it is filled.
    gVaExcel = spreadsheet::createApplication(u"Excel.Application"_s);
    gVaLibro = gVaExcel.Workbooks().Add(cStPlantillaExcel);
    gVaLibro.WorkSheets(1).SetName(u"PlanillaAnualizada"_s);
    gVaExcel.SetVisible(true);
    escribirCelda(2, 15, rtl::Date(), true);

    // 3. Sums from zero.
    for (TArSumas* sumas : {&gArIngresos, &gArDescuentos, &gArAportes, &gArVariables})
        sumas->Limpiar();

    // 4. Income and deductions.
    DetalleExcel(u"I"_s, 11);
    // Two rows below the income total leaves one blank row between the blocks. With the income
    // total in 15 and two deductions, the title goes in 17, the concepts in 18 and 19 and the
    // total in 20; net pay then starts at 22.
    DetalleExcel(u"E"_s, gInFila + 2);
    const int totalDescuentos = gInFila;

    // 5. Net pay.
    escribirCelda(totalDescuentos + 2, 1, u"NETO A PAGAR "_s, true);
    // The two net rows hold the same figures; the second is the closing line, with its label in
    // bold.
    gInFila = totalDescuentos + 3;
    escribirCelda(gInFila, 2, u"NETO A PAGAR "_s);
    escribirNeto();
    gInFila = totalDescuentos + 4;
    escribirCelda(gInFila, 2, u"TOTAL NETO A PAGAR "_s, true);
    escribirNeto();

    // 6. The accumulated and the historical source both read NM_ACUMU here.
    const QString tabla = origenPrenomina() ? u"NM_PRENO"_s : u"NM_ACUMU"_s;

    // 7. Contributions per provider.
    escribirCelda(totalDescuentos + 6, 1, u"APORTACIONES "_s, true);
    QryNmPropa.Close();
    QryNmPropa.SQL().Clear();
    QryNmPropa.SQL().Add(
        u"SELECT COD_PROV,FEC_LIQU, SUM(VAL_LIQU) AS VAL_LIQU FROM NM_PROPA"_s.leftJustified(91));
    QryNmPropa.SQL().Add(u"WHERE  COD_EMPR = :PCODEMPR AND  IND_PROV  = 'A'"_s.leftJustified(89));
    QryNmPropa.SQL().Add(
        u"  AND  FEC_LIQU >= :FECINIC AND  FEC_LIQU <= :FECFINA"_s.leftJustified(91));
    QryNmPropa.SQL().Add(
        u"  AND COD_PROV   =:PCODPROV AND COD_EMPL IN (SELECT DISTINCT COD_EMPL"_s.leftJustified(
            91));
    // The sub-select limits the contributions to employees who meet the standard query's
    // conditions in the chosen source table, so this block covers the same people as the ones
    // above.
    QryNmPropa.SQL().Add(QString(45, u' ') + u"FROM "_s + tabla + u" A WHERE "_s + gStCondicion +
                         u')');
    QryNmPropa.SQL().Add(u"GROUP BY COD_PROV,FEC_LIQU"_s.leftJustified(91));
    QryNmPropa.SQL().Add(u"ORDER BY FEC_LIQU"_s.leftJustified(91));
    // The user's conditions inside the sub-select carry markers of their
    // own; AbrirConsulta below fills the first four by position.
    asignarParametrosCondicion(QryNmPropa);

    UGnLibre::AbrirConsulta(QryNmBepro, {empresa()});
    gInFila = totalDescuentos + 6;
    while (!QryNmBepro.Eof()) {
        ++gInFila;
        const int proveedor = QryNmBepro.FieldByName(u"COD_PROV"_s).AsInteger();
        escribirCelda(gInFila, 1, QryNmBepro.FieldByName(u"COD_PROV"_s).AsString());
        escribirCelda(gInFila, 2, QryNmBepro.FieldByName(u"NOM_PROV"_s).AsString());
        // These four values go in by position: company, start, end and provider must match the
        // order of the first four markers in the statement above. Moving the sub-select ahead of
        // them would send the values to the wrong parameters.
        UGnLibre::AbrirConsulta(QryNmPropa,
                                {empresa(), gDtFecInic, gDtFecFina, rtl::Variant(proveedor)});
        TFilaMeses fila;
        bool conRegistros = false;
        while (!QryNmPropa.Eof()) {
            // Only the month counts, so amounts of the same month in different years share a
            // column. MonthOf yields 1 to 12, so the columns run from 4 to 15 and Sumar's result
            // needs no check.
            const int mes = rtl::MonthOf(QryNmPropa.FieldByName(u"FEC_LIQU"_s).AsDateTime());
            const double valor = QryNmPropa.FieldByName(u"VAL_LIQU"_s).AsFloat();
            fila.Sumar(mes, valor);
            gArAportes[mes + 3] += valor;
            gArAportes[cInColTotal] += valor;
            conRegistros = true;
            QryNmPropa.Next();
        }
        // A provider with no payments in the period keeps its code and name but gets no figures,
        // not even zeros.
        if (conRegistros)
            fila.Escribir();
        QryNmBepro.Next();
    }
    ++gInFila;
    escribirCelda(gInFila, 2, u"TOTAL APORTACIONES "_s, true);
    escribirSumas(gArAportes);
    const int totalAportes = gInFila;

    // 8. Quantities.
    gArVariables.Limpiar();
    escribirCelda(totalAportes + 2, 1, u"VARIABLES "_s, true);
    const int sueldo = QryNmParco.FieldByName(u"cod_suel"_s).AsInteger();
    const int prima1 = QryNmParco.FieldByName(u"cod_pri1"_s).AsInteger();
    const int prima2 = QryNmParco.FieldByName(u"cod_pri2"_s).AsInteger();

    escribirCelda(totalAportes + 3, 2, u"DIAS TRABAJADOS "_s);
    DetalleVariables(sueldo, 0, totalAportes + 3, tabla, false);

    escribirCelda(totalAportes + 4, 2, u"DIAS DE GRATIFICACION "_s);
    QryPreno.First();
    // With a second bonus code of 0, abrirCantidades filters by the first one alone.
    DetalleVariables(prima1, prima2, totalAportes + 4, tabla, false);

    escribirCelda(totalAportes + 5, 2, u"MINUTOS TARDANZAS "_s);
    if (QryNmPcesa.FieldByName(u"PRO_TARD"_s).AsInteger() != 0) {
        // The concept code passed here has no effect, because the last argument selects the
        // concepts by the PRO_TARD group.
        DetalleVariables(prima1, 0, totalAportes + 5, tabla, true);
    } else {
        gInFila = totalAportes + 5;
        escribirCeros();
    }

    gInFila = totalAportes + 6;
    escribirCelda(gInFila, 2, u"TOTAL VARIABLES "_s, true);
    // Adds up the three quantity rows above; one written as zeros contributed nothing to
    // gArVariables.
    escribirSumas(gArVariables);

    // The application writes the shown workbook when control goes back to
    // the event loop; the caller gets it complete on return.
    gVaExcel.Flush();
}

} // namespace DNmVosel
