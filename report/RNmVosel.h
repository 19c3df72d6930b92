#pragma once
// The month-by-concept print layout: for the rows of the data module's
// CdsReporte, an employee header block, then per concept type ("I" income,
// "E" deduction, "A" contribution) its title, one line per concept with up
// to twelve month amounts and a total, and the type's total row; the net to
// pay, an optional salary row, for one kind of company a block of monthly
// quantities, and a summary with the grand totals. It derives from the master
// layout and inherits its page header, column header, page footer, detail
// band and summary band.
//
// No command of the module prepares or prints it; the page-setup command runs
// its printer-setup dialog. It works when a caller fills CdsReporte and
// prepares QCKReporte.
//
// Its parts live in files by concern: RNmVosel.cpp (creation, start of
// printing, month table), RNmVoselDiseno.cpp (bands and elements),
// RNmVoselEmpleado.cpp (the employee block and its lookups),
// RNmVoselTotales.cpp (concept lines, totals, quantities, summary).

#include "shared/UREPORQ2.h"

#include <QString>

#include <array>
#include <cassert>
#include <cstdint>

namespace RNmVosel {

/// An array indexed from 1 to N, as the layout's tables are numbered. An
/// index outside 1..N is a programming error (asserted).
template <class T, int N> class TArreglo {
public:
    static constexpr int Primero = 1;
    static constexpr int Ultimo = N;
    T& operator[](int i) {
        assert(i >= 1 && i <= N);
        return items_[std::size_t(i - 1)];
    }
    const T& operator[](int i) const {
        assert(i >= 1 && i <= N);
        return items_[std::size_t(i - 1)];
    }

private:
    std::array<T, std::size_t(N)> items_{};
};

/// One month column of the period.
struct TRegMes {
    std::uint8_t Mes = 0; ///< month number 1 to 12
    QString Nombre;       ///< the month's three-letter abbreviation ("ENE")
    QString Ano;          ///< the year's last two digits ("21")
};

/// One concept line of the current concept type.
struct TRegConcepto {
    int Codigo = 0;
    QString Nombre;               ///< the concept's name cut to 30 characters
    TArreglo<double, 12> Valores; ///< the amount per month column
};

/// Twelve month cells of one row; element k is month column k.
using TArregloLabels = TArreglo<reportkit::TextObject*, 12>;

class TRptNmVosel : public UREPORQ2::TRptReporteMaestro {
    Q_OBJECT

public:
    /// The master's design extended with this layout's bands and elements.
    /// Needs a QApplication.
    TRptNmVosel();
    ~TRptNmVosel() override;

    /// The creation handler, run by the application object once the layout
    /// exists: FormCreate(this).
    void DoCreate() { FormCreate(this); }

    // --- Handlers -------------------------------------------------------------
    // Published: invokable by name through the meta-object, as the form
    // resource binds them.
    /// The master's creation handler, then QCKReporte over the data module's
    /// CdsReporte (which must exist), the title "REPORTES DE NÓMINA" and the
    /// description "Reporte Acumulado Mes Concepto".
    Q_INVOKABLE void FormCreate(vcl::TObject* Sender);
    /// Start of printing: the description by source and option, the label
    /// arrays emptied, the totals, the period's captions, the month columns.
    /// A period whose end month does not come within twelve months of its
    /// start (also a start after the end) is refused: the message "Rango de
    /// Fechas Excede el Tope del Reporte(Periodos de 12 meses" is shown, the
    /// screen cursor goes back to the default and `PrintReport` becomes false.
    Q_INVOKABLE void QCKReporteBeforePrint(reportkit::Report& Sender, bool& PrintReport);
    /// Stores month `pMesAuxi` (1 to 12; any other number changes nothing) of
    /// year `pAnoAuxi` as month column `pWrIndice` (1 to 12).
    Q_INVOKABLE void LLenarArregloMeses(std::uint16_t pMesAuxi, std::uint16_t pAnoAuxi,
                                        std::uint16_t pWrIndice);
    /// Puts the month cells into the nine label arrays and empties them.
    Q_INVOKABLE void LlenarArregloLAbels();

    // Band handlers: each gets the band and its print flag, true on entry.
    /// The employee header block (per-employee form only).
    Q_INVOKABLE void QRBCabDetBeforePrint(reportkit::Band& Sender, bool& PrintBand);
    /// Gathers the current row into the current concept line and the month
    /// and type totals; the band never prints.
    Q_INVOKABLE void DetailBand1BeforePrint(reportkit::Band& Sender, bool& PrintBand);
    Q_INVOKABLE void QRGroup1BeforePrint(reportkit::Band& Sender, bool& PrintBand);
    /// Prints the concept line and moves on to the next.
    Q_INVOKABLE void QRBTotConceptoBeforePrint(reportkit::Band& Sender, bool& PrintBand);
    Q_INVOKABLE void QRCabConcBeforePrint(reportkit::Band& Sender, bool& PrintBand);
    /// Closes a concept type: report totals, the type total rows' captions,
    /// the concept lines emptied, and the salary row's captions.
    Q_INVOKABLE void QRBTotEmplBeforePrint(reportkit::Band& Sender, bool& PrintBand);
    Q_INVOKABLE void ChildBand1BeforePrint(reportkit::Band& Sender, bool& PrintBand);
    Q_INVOKABLE void ChildBand2BeforePrint(reportkit::Band& Sender, bool& PrintBand);
    Q_INVOKABLE void ChildBand4BeforePrint(reportkit::Band& Sender, bool& PrintBand);
    Q_INVOKABLE void ChildBand6BeforePrint(reportkit::Band& Sender, bool& PrintBand);
    Q_INVOKABLE void QRBand1BeforePrint(reportkit::Band& Sender, bool& PrintBand);
    Q_INVOKABLE void ChildBand5BeforePrint(reportkit::Band& Sender, bool& PrintBand);
    /// The "VARIABLES" block of monthly quantities; its three queries are
    /// sent even when it does not print.
    Q_INVOKABLE void ChildBand3BeforePrint(reportkit::Band& Sender, bool& PrintBand);
    Q_INVOKABLE void ChildBand7BeforePrint(reportkit::Band& Sender, bool& PrintBand);
    Q_INVOKABLE void SmmBndResumenBeforePrint(reportkit::Band& Sender, bool& PrintBand);

    /// Runs PrinterSetupDialog1 (the page-setup command); the result is not read.
    void EjecutarPrinterSetupDialog1();

    /// The rows of CdsReporte when printing started, and those gathered so far.
    int TotalRegistros() const { return FTotalRegistros; }
    int ConteoRegistros() const { return FConteoRegistros; }
    /// The month headings are still to print (general form: once per run).
    bool MostrarMeses() const { return FMostrarMeses; }
    /// The type letter of the last row gathered.
    const QString& TipoConcepto() const { return FTipoConcepto; }

    // --- Fields -----------------------------------------------------------------
    TArregloLabels gArQrlabels;       ///< month headings
    TArregloLabels gArQrlblTot;       ///< concept line
    TArregloLabels gArQrlblDev;       ///< "TOTAL DEVENGADOS " row
    TArregloLabels gArQrlblDed;       ///< "TOTAL DEDUCCIONES " row
    TArregloLabels gArQrlblNet;       ///< "NETO A PAGAR" row
    TArregloLabels gArQrlblApo;       ///< "TOTAL APORTES" row
    TArregloLabels gArQrlblDia;       ///< "DIAS TRABAJADOS" row
    TArregloLabels gArQrlblGra;       ///< "DIAS DE GRATIFICACION" row
    TArregloLabels gArQrlblTar;       ///< "MINUTOS TARDANZAS" row
    TArreglo<TRegMes, 12> ar_nm_mese; ///< the month columns of the period
    /// The concept lines of the current concept type, numbered by gIndConc.
    /// A type with more lines uses the last one for each line beyond.
    TArreglo<TRegConcepto, 1000> ar_nm_tot;
    TArreglo<double, 12> ar_in_tot; ///< income per month column
    TArreglo<double, 12> ar_eg_tot; ///< deductions per month column
    /// The total of each concept line, numbered like ar_nm_tot; a line beyond
    /// the 100th uses the last entry (emptied after each line prints).
    TArreglo<double, 100> ar_pr_tot;
    TArreglo<double, 12> ar_ap_tot; ///< contributions per month column
    double SEmprTE = 0, SEmprTI = 0,
           SEmprTA = 0; ///< report totals: deductions, income, contributions
    double SEmplTE = 0, SEmplTI = 0, SEmplTA = 0; ///< the current employee's totals
    double SEmplTD = 0, SEmplTG = 0, SEmplTT = 0; ///< days worked, bonus days, minutes late
    /// False at creation; every row gathered sets it, nothing sets it back.
    bool gSwcImp = false;
    /// Number of the current concept line, from 1.
    int gIndConc = 1;
    /// Number of month columns of the period.
    int gNumMeses = 0;
    /// Text at the end of the description; nothing in the module sets it.
    QString gStTitulo;

    // --- Bands and elements of this layout (RNmVoselDiseno.cpp) ---------------
    reportkit::TextObject* QRLabel50; ///< "DE  "
    reportkit::TextObject* QRLabel51; ///< the period's start
    reportkit::TextObject* QRLabel52; ///< "AL   "
    reportkit::TextObject* QRLabel53; ///< the period's end

    reportkit::Band* QRBCabDet;
    reportkit::RectangleObject* QRShape5;
    reportkit::TextObject *QRLabel5, *QRLNomEmpl, *QRLabel6, *QRLblcod_empl, *QRLabel11, *QRLabel18;
    reportkit::TextObject *QRLabel8, *QRLabel13, *QRLabel10, *QRLabel16, *QRLabel12, *QRLabel20;
    reportkit::TextObject *QRLabel24, *QRLabel31, *QRLabel33, *QRLabel34, *QRLabel32, *QRLabel27,
        *QRLabel36, *QRLabel35, *QRLabel22, *QRLabel23, *QRLabel29, *QRLabel30;

    reportkit::Band* ChildBand7;
    reportkit::TextObject* QRLabel25; ///< "TOTALES"
    reportkit::Band* QRCabConc;
    reportkit::TextObject* QRLabel3; ///< the type title
    reportkit::Band* QRGroup1;
    reportkit::Band* QRBTotConcepto;
    reportkit::TextObject *QRLabel38, *QRLabel7, *QRLblTotal;
    reportkit::Band* QRBTotEmpl;
    reportkit::Band* ChildBand1;
    reportkit::TextObject *QRLabel9, *QRLblDevTt;
    reportkit::Band* ChildBand2;
    reportkit::TextObject *QRLabel19, *QRLblDedTt;
    reportkit::Band* ChildBand4;
    reportkit::TextObject *QRLabel4, *QRLblApoTt;
    reportkit::Band* ChildBand6;
    reportkit::Band* QRBand1;
    reportkit::LineObject* QRShape1;
    reportkit::TextObject *QRLabel21, *QRLblNetTt;
    reportkit::Band* ChildBand5;
    reportkit::TextObject *QRLabel1, *QRLblVige, *QRLabel2, *QRLblSuel;
    reportkit::Band* ChildBand3;
    reportkit::TextObject *QRLabel28, *QRLabel26, *QRLabel41, *QRLabel59;
    reportkit::TextObject *QRLblDiaTt, *QRLblGraTt, *QRLblTarTt;
    reportkit::TextObject *QRLabel14, *QRLabel15, *QRLabel17;
    reportkit::TextObject *QRLTotalIngresos, *QRLTotalEgresos, *QRLTotalNomina;
    reportkit::RichTextObject* QRRchTxtFirmas;

private:
    /// Adds this layout's bands and elements to the master's design and binds
    /// the handlers.
    void definirDiseno();
    /// Points the nine label arrays at their month cells.
    void ubicarCeldas();
    /// The salary row's captions for the current row (QRBTotEmplBeforePrint).
    void prepararSueldo();
    /// One row of the quantities block from QryDpreno's monthly sums.
    void llenarCantidades(TArregloLabels& pArCeldas, double& pDoSuma);

    int FTotalRegistros = 0;
    int FConteoRegistros = 0;
    bool FMostrarMeses = false;
    QString FTipoConcepto;
};

/// The module's reference to its print layout, set while the module is loaded.
extern TRptNmVosel* RptNmVosel;

} // namespace RNmVosel
