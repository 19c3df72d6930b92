// The layout's arithmetic and its amount rows: gathering each row into its
// concept line and the month totals, the concept lines, the type titles and
// totals, the net to pay, the salary row, the quantities block, the month
// headings and the summary.
#include "report/DNmVosel.h"
#include "report/RNmVosel.h"
#include "report/RNmVoselComun.h"
#include "report/UNmVosel.h"
#include "rtl/Format.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace RNmVosel {

using detail::FormatoN;
using reportkit::Band;

namespace {

// The values of TIP_CONC the layout tells apart; rows of another type enter the concept lines but
// no type total.
const QString cStIngreso = QStringLiteral("I");
const QString cStDeduccion = QStringLiteral("E");
const QString cStAporte = QStringLiteral("A");

QString campoTexto(const char16_t* campo) {
    return detail::Reporte().FieldByName(QString::fromUtf16(campo)).AsString();
}

bool formaGeneral() {
    return UNmVosel::gSmOpcRpt == 1;
}

// A concept type with more lines than a table holds goes on in the table's
// last entry: each line empties it once printed, so that the next one starts
// from nothing there.
int lineaConcepto(int pInIndConc) {
    return std::clamp(pInIndConc, 1, TArreglo<TRegConcepto, 1000>::Ultimo);
}
// The totals table is shorter than the table of lines, so its last entry is shared earlier.
// QRBTotConceptoBeforePrint sets the total to 0 after each line, whichever entry it used.
int lineaTotal(int pInIndConc) {
    return std::clamp(pInIndConc, 1, TArreglo<double, 100>::Ultimo);
}

// The type total rows print after the closing of a type, each for its own
// type only: the current row is the last row of the type just closed.
void filaDeTipo(bool pBoImprime, const QString& pStLetra, reportkit::TextObject& pTitulo,
                const QString& pStTituloGeneral, bool& PrintBand) {
    PrintBand = pBoImprime;
    const bool propia = campoTexto(u"TIP_CONC") == pStLetra;
    if (formaGeneral() && propia)
        pTitulo.text = pStTituloGeneral;
    if (!propia)
        PrintBand = false;
}

} // namespace

// Gathers one row and prints nothing. The amount goes to the concept's line and total and to the
// sums of its type, which the footers later read and reset.
void TRptNmVosel::DetailBand1BeforePrint(Band&, bool& PrintBand) {
    data::TClientDataSet& reporte = detail::Reporte();
    gSwcImp = true;
    TRegConcepto& linea = ar_nm_tot[lineaConcepto(gIndConc)];
    linea.Codigo = reporte.FieldByName(QStringLiteral("COD_CONC")).AsInteger();
    linea.Nombre = reporte.FieldByName(QStringLiteral("NOM_CONC")).AsString().left(30);

    int ano = 0, mes = 0, dia = 0;
    rtl::DecodeDate(reporte.FieldByName(QStringLiteral("FEC_ACUM")).AsDateTime(), ano, mes, dia);
    const QString anoCorto = detail::AnoCorto(ano);
    // 0 means that the row's month has no column. Example: with columns from January 2005, a date
    // in March 2005 gives mes 3 and anoCorto "05" and finds column 3.
    int columna = 0;
    for (int k = 1; k <= gNumMeses && columna == 0; ++k)
        if (ar_nm_mese[k].Mes == mes && ar_nm_mese[k].Ano == anoCorto)
            columna = k;

    const double valor = reporte.FieldByName(QStringLiteral("VAL_ACUM")).AsFloat();
    if (columna)
        linea.Valores[columna] += valor;
    ar_pr_tot[lineaTotal(gIndConc)] += valor;
    // Kept for QRBTotEmplBeforePrint, which needs the type of the last row gathered.
    FTipoConcepto = reporte.FieldByName(QStringLiteral("TIP_CONC")).AsString();
    const auto sumar = [&](TArreglo<double, 12>& porMes, double& total) {
        if (columna)
            porMes[columna] += valor;
        total += valor;
    };
    if (FTipoConcepto == cStIngreso)
        sumar(ar_in_tot, SEmplTI);
    else if (FTipoConcepto == cStDeduccion)
        sumar(ar_eg_tot, SEmplTE);
    else if (FTipoConcepto == cStAporte)
        sumar(ar_ap_tot, SEmplTA);
    PrintBand = false;
    ++FConteoRegistros;
}

void TRptNmVosel::QRGroup1BeforePrint(Band&, bool& PrintBand) {
    PrintBand = false;
}

// Prints the line that DetailBand1BeforePrint gathered; both reach the same entry because gIndConc
// moves on only at the end of this method.
void TRptNmVosel::QRBTotConceptoBeforePrint(Band&, bool&) {
    TRegConcepto& linea = ar_nm_tot[lineaConcepto(gIndConc)];
    QRLabel38->text = QString::number(linea.Codigo);
    QRLabel7->text = linea.Nombre;
    for (int k = 1; k <= gNumMeses; ++k)
        gArQrlblTot[k]->text = FormatoN(linea.Valores[k]);
    double& total = ar_pr_tot[lineaTotal(gIndConc)];
    QRLblTotal->text = FormatoN(total);
    total = 0;
    if (gIndConc >= TArreglo<TRegConcepto, 1000>::Ultimo)
        for (int k = 1; k <= gNumMeses; ++k)
            linea.Valores[k] = 0;
    ++gIndConc;
}

void TRptNmVosel::QRCabConcBeforePrint(Band&, bool&) {
    // Read from the current row: the header comes before the type's rows are gathered, when
    // FTipoConcepto still holds the type before.
    const QString tipo = campoTexto(u"TIP_CONC");
    if (tipo == cStIngreso)
        QRLabel3->text = QStringLiteral("DEVENGADOS");
    else if (tipo == cStDeduccion)
        QRLabel3->text = QStringLiteral("DEDUCCIONES");
    else if (tipo == cStAporte)
        QRLabel3->text = QStringLiteral("APORTES");
}

// Runs at the closing of each type and never prints itself. It puts the sums gathered so far into
// the captions of the total rows and the net row, then clears the concept lines for the next type.
void TRptNmVosel::QRBTotEmplBeforePrint(Band&, bool& PrintBand) {
    if (gSwcImp) {
        // Only the closed type is added to the grand totals, as the employee's sums stay until the
        // net row. Example: income 1000 closes first, then deductions 200; the second closing adds
        // 200 to SEmprTE and leaves SEmprTI at 1000.
        if (FTipoConcepto == cStDeduccion)
            SEmprTE += SEmplTE;
        else if (FTipoConcepto == cStIngreso)
            SEmprTI += SEmplTI;
        else if (FTipoConcepto == cStAporte)
            SEmprTA += SEmplTA;
        for (int k = 1; k <= gNumMeses; ++k) {
            gArQrlblDev[k]->text = FormatoN(ar_in_tot[k]);
            gArQrlblDed[k]->text = FormatoN(ar_eg_tot[k]);
            gArQrlblApo[k]->text = FormatoN(ar_ap_tot[k]);
            // Net is income less deductions; contributions stay out. It is rewritten at each type,
            // so the last closing leaves the final figure.
            gArQrlblNet[k]->text = FormatoN(ar_in_tot[k] - ar_eg_tot[k]);
        }
        QRLblDevTt->text = FormatoN(SEmplTI);
        QRLblDedTt->text = FormatoN(SEmplTE);
        QRLblNetTt->text = FormatoN(SEmplTI - SEmplTE);
        QRLblApoTt->text = FormatoN(SEmplTA);
        // Needed because the rows are added with +=. Clearing gNumMeses columns is enough, as no
        // row is put in a later one.
        for (int linea = 1; linea <= TArreglo<TRegConcepto, 1000>::Ultimo; ++linea)
            for (int k = 1; k <= gNumMeses; ++k)
                ar_nm_tot[linea].Valores[k] = 0;
        gIndConc = 1;
    }
    prepararSueldo();
    PrintBand = false;
}

// Chooses the salary in this order: the first change from the period's start on, else the
// contract's salary if its FEC_SUEL falls in the year the period starts, else blank. Example: a
// start in 2005 and a FEC_SUEL in 2004 leave both values empty.
void TRptNmVosel::prepararSueldo() {
    if (!UNmVosel::gBoIncSuel) {
        for (reportkit::TextObject* t : {QRLabel1, QRLabel2, QRLblVige, QRLblSuel})
            t->text.clear();
        return;
    }
    QRLabel1->text = QStringLiteral("Vigencia");
    QRLabel2->text = QStringLiteral("Sueldo");
    DNmVosel::TDtmNmVosel& dm = *DNmVosel::DtmNmVosel;
    const int empresa = vcl::Application().Tag();
    const double empleado = detail::Reporte().FieldByName(QStringLiteral("cod_empl")).AsFloat();
    const QString contrato = campoTexto(u"nro_cont");
    // Both queries take company, employee and contract as their first three parameters, by
    // position; QryNmHsuel has the start date as a fourth. They are bound with the query closed,
    // before Open.
    const auto contratoPorPosicion = [&](data::SClientDataSet& q) {
        q.Close();
        q.Params()[0].SetAsInteger(empresa);
        q.Params()[1].SetAsFloat(empleado);
        q.Params()[2].SetAsString(contrato);
    };
    const auto sueldo = [](data::TDataSet& q) {
        return rtl::FormatFloat(QStringLiteral("###,##0.00"),
                                q.FieldByName(QStringLiteral("SUE_BASI")).AsFloat());
    };
    const rtl::TDateTime inicio = rtl::StrToDate(UNmVosel::FrmNmVosel->EdtFecInic->text());
    const int anoInicio = rtl::YearOf(inicio);

    contratoPorPosicion(dm.QryNmHsuel);
    dm.QryNmHsuel.Params()[3].SetAsDate(inicio);
    dm.QryNmHsuel.Open();
    if (!dm.QryNmHsuel.IsEmpty()) {
        // The first salary change on or after the period's start.
        dm.QryNmHsuel.First();
        QRLblVige->text = QString::number(anoInicio);
        QRLblSuel->text = sueldo(dm.QryNmHsuel);
        return;
    }
    contratoPorPosicion(dm.QryNmContr);
    dm.QryNmContr.Open();
    if (!dm.QryNmContr.IsEmpty() &&
        rtl::YearOf(dm.QryNmContr.FieldByName(QStringLiteral("FEC_SUEL")).AsDateTime()) ==
            anoInicio) {
        QRLblVige->text = QString::number(anoInicio);
        QRLblSuel->text = sueldo(dm.QryNmContr);
    } else {
        QRLblVige->text.clear();
        QRLblSuel->text.clear();
    }
}

void TRptNmVosel::ChildBand1BeforePrint(Band&, bool& PrintBand) {
    filaDeTipo(gSwcImp, cStIngreso, *QRLabel9, QStringLiteral("TOTAL INGRESOS"), PrintBand);
}

void TRptNmVosel::ChildBand2BeforePrint(Band&, bool& PrintBand) {
    filaDeTipo(gSwcImp, cStDeduccion, *QRLabel19, QStringLiteral("TOTAL DESCUENTOS"), PrintBand);
}

void TRptNmVosel::ChildBand4BeforePrint(Band&, bool& PrintBand) {
    filaDeTipo(gSwcImp, cStAporte, *QRLabel4, QStringLiteral("TOTAL APORTES"), PrintBand);
}

void TRptNmVosel::ChildBand6BeforePrint(Band&, bool& PrintBand) {
    PrintBand = false;
}

void TRptNmVosel::QRBand1BeforePrint(Band&, bool& PrintBand) {
    PrintBand = gSwcImp;
    if (formaGeneral()) {
        // The general form holds the net row back until all rows are counted. It leaves before the
        // reset below, so its sums run on from one employee to the next.
        if (FConteoRegistros < FTotalRegistros)
            PrintBand = false;
        return;
    }
    // The row prints the net captions the last closing of a type set.
    for (int k = 1; k <= gNumMeses; ++k)
        ar_in_tot[k] = ar_eg_tot[k] = ar_ap_tot[k] = 0;
    SEmplTE = SEmplTI = SEmplTA = 0;
}

void TRptNmVosel::ChildBand5BeforePrint(Band&, bool& PrintBand) {
    PrintBand = gSwcImp;
    if (formaGeneral() || !UNmVosel::gBoIncSuel)
        PrintBand = false;
}

// Fills one row from QryDpreno, passing through all its rows once per column. Example: two rows of
// month 3 with 10 and 5 give "15.00" in that month's column and add 15 to pDoSuma; a month without
// rows shows "0.00".
void TRptNmVosel::llenarCantidades(TArregloLabels& pArCeldas, double& pDoSuma) {
    data::SClientDataSet& cantidades = DNmVosel::DtmNmVosel->QryDpreno;
    // Within twelve consecutive months every month number occurs once, so
    // the year is not compared; sums of a month no column shows are left out.
    for (int k = 1; k <= gNumMeses; ++k) {
        bool hay = false;
        double suma = 0;
        for (cantidades.First(); !cantidades.Eof(); cantidades.Next()) {
            if (cantidades.FieldByName(QStringLiteral("mes_acum")).AsInteger() ==
                ar_nm_mese[k].Mes) {
                hay = true;
                suma += cantidades.FieldByName(QStringLiteral("val_acum")).AsFloat();
            }
        }
        pArCeldas[k]->text =
            hay ? rtl::FormatFloat(QStringLiteral("#,##0.00"), suma) : QStringLiteral("0.00");
        if (hay)
            pDoSuma += suma;
    }
}

void TRptNmVosel::ChildBand3BeforePrint(Band&, bool& PrintBand) {
    // All twelve are blanked, as llenarCantidades writes only the period's columns.
    for (TArregloLabels* fila : {&gArQrlblDia, &gArQrlblGra, &gArQrlblTar})
        for (int k = 1; k <= 12; ++k)
            (*fila)[k]->text.clear();
    // The historical source's quantities are read from the accumulated table.
    const QString tabla = UNmVosel::FrmNmVosel->CmbOrigen->currentIndex() == 0
                              ? QStringLiteral("NM_PRENO")
                              : QStringLiteral("NM_ACUMU");
    DNmVosel::TDtmNmVosel& dm = *DNmVosel::DtmNmVosel;
    const data::TClientDataSet& reporte = detail::Reporte();
    const double empleado = reporte.FieldByName(QStringLiteral("COD_EMPL")).AsFloat();
    const QString contrato = campoTexto(u"NRO_CONT");
    const auto parametro = [&dm](const char16_t* campo) {
        return dm.QryNmParco.FieldByName(QString::fromUtf16(campo)).AsInteger();
    };
    // Each DetallePreno call loads QryDpreno anew, so its row has to be filled before the next
    // call.
    dm.DetallePreno(parametro(u"cod_suel"), 0, tabla, false, empleado, contrato);
    llenarCantidades(gArQrlblDia, SEmplTD);
    dm.DetallePreno(parametro(u"cod_pri1"), parametro(u"cod_pri2"), tabla, false, empleado,
                    contrato);
    llenarCantidades(gArQrlblGra, SEmplTG);
    dm.DetallePreno(0, 0, tabla, true, empleado, contrato);
    llenarCantidades(gArQrlblTar, SEmplTT);
    const auto formato = [](double v) {
        return rtl::FormatFloat(QStringLiteral("#,##0.00"), v);
    };
    QRLblDiaTt->text = formato(SEmplTD);
    QRLblGraTt->text = formato(SEmplTG);
    QRLblTarTt->text = formato(SEmplTT);
    // llenarCantidades only adds, so without this the next employee's totals would include these.
    SEmplTD = SEmplTG = SEmplTT = 0;
    // The block prints only for gSmIndEmpr 6, and in the general form only after the last row.
    if ((formaGeneral() && FConteoRegistros < FTotalRegistros) || UNmVosel::gSmIndEmpr != 6)
        PrintBand = false;
}

void TRptNmVosel::ChildBand7BeforePrint(Band&, bool& PrintBand) {
    // In the general form the headings print once: the flag is cleared after its first use. In the
    // employee form it stays as it was.
    PrintBand = FMostrarMeses;
    if (formaGeneral())
        FMostrarMeses = false;
}

void TRptNmVosel::SmmBndResumenBeforePrint(Band& Sender, bool& PrintBand) {
    Sender.startNewPage = true;
    QRLTotalIngresos->text = FormatoN(SEmprTI);
    QRLTotalEgresos->text = FormatoN(SEmprTE);
    // The contributions gathered in SEmprTA are not part of the payroll total.
    QRLTotalNomina->text = FormatoN(SEmprTI - SEmprTE);
    if (formaGeneral())
        PrintBand = false;
}

} // namespace RNmVosel
