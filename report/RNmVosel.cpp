/*
 * Prepares the layout for each print run: it ties the report to the data module's rows, finds the
 * month cells and turns the period into at most twelve month columns. The constructor only builds
 * the design, whereas FormCreate needs the data module to exist. When printing starts, the cells
 * are looked up and emptied first, since the captions are written through those pointers; then the
 * months are laid out and the totals zeroed. A refused period leaves gNumMeses and the concept
 * totals as they were.
 */
#include "report/RNmVosel.h"

#include "report/DNmVosel.h"
#include "report/RNmVoselComun.h"
#include "report/UNmVosel.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "vcl/Screen.h"

namespace RNmVosel {

TRptNmVosel* RptNmVosel = nullptr;

namespace detail {

// Throws rather than reaching through a null module pointer. The data set stays the module's, so
// the reference must not be kept beyond the module's life.
data::TClientDataSet& Reporte() {
    if (!DNmVosel::DtmNmVosel)
        throw rtl::Exception(
            QStringLiteral("El reporte necesita el módulo de datos, que aún no existe"));
    return DNmVosel::DtmNmVosel->CdsReporte;
}

QString FormatoN(double pDoValor) {
    return rtl::Format(QStringLiteral("%n"), {rtl::Variant(pDoValor)});
}

// Takes the third and fourth digits, so it relies on a four-digit year: 2021 gives "21" and 2005
// gives "05".
QString AnoCorto(int pInAno) {
    return QString::number(pInAno).mid(2, 2);
}

} // namespace detail

namespace {

const QString cStTopeMeses =
    QStringLiteral("Rango de Fechas Excede el Tope del Reporte(Periodos de 12 meses");

} // namespace

TRptNmVosel::TRptNmVosel() {
    setObjectName(QStringLiteral("RptNmVosel"));
    definirDiseno();
}

TRptNmVosel::~TRptNmVosel() = default;

void TRptNmVosel::FormCreate(vcl::TObject* Sender) {
    TRptReporteMaestro::FormCreate(Sender);
    SetDataSet(&detail::Reporte());
    QCKReporte.title = QStringLiteral("REPORTES DE NÓMINA");
    QRLblDescripcion->text = QStringLiteral("Reporte Acumulado Mes Concepto");
}

void TRptNmVosel::QCKReporteBeforePrint(reportkit::Report& Sender, bool& PrintReport) {
    TRptReporteMaestro::QCKReporteBeforePrint(Sender, PrintReport);
    // The comparison is case-sensitive: "nm_preno" gives "Prenomina", and any other spelling or
    // table gives "Acumulados".
    const QString origen = DNmVosel::gStTablaAcum == QLatin1String("nm_preno")
                               ? QStringLiteral("Prenomina")
                               : QStringLiteral("Acumulados");
    QRLblDescripcion->text =
        (UNmVosel::gSmOpcRpt == 1 ? QStringLiteral("ACUMULADOS X MES/CONCEPTO ")
                                  : QStringLiteral("ACUMULADOS X MES/EMPLEADO/CONCEPTO ")) +
        origen + u' ' + gStTitulo;
    LlenarArregloLAbels();
    SEmprTE = SEmprTI = SEmprTA = 0;
    SEmplTE = SEmplTI = SEmplTA = 0;
    QRLabel51->text = rtl::DateTimeToStr(DNmVosel::gDtFecInic);
    QRLabel53->text = rtl::DateTimeToStr(DNmVosel::gDtFecFina);

    // The months of the period, the start's and the end's included.
    int mes = rtl::MonthOf(DNmVosel::gDtFecInic);
    int ano = rtl::YearOf(DNmVosel::gDtFecInic);
    const int mesFinal = rtl::MonthOf(DNmVosel::gDtFecFina);
    const int anoFinal = rtl::YearOf(DNmVosel::gDtFecFina);
    int meses = 0;
    // November 2020 to February 2021 fills columns 1 to 4 and ends with meses = 4. January 2021 to
    // January 2022 would need a thirteenth column, so meses stays 0.
    for (int k = 1; k <= 12 && meses == 0; ++k) {
        LLenarArregloMeses(std::uint16_t(mes), std::uint16_t(ano), std::uint16_t(k));
        if (mes == mesFinal && ano == anoFinal)
            meses = k;
        if (++mes > 12) {
            mes = 1;
            ++ano;
        }
    }
    // A start after the end within one month reaches the end month at once;
    // it is refused as much as one in an earlier month.
    if (meses == 0 || DNmVosel::gDtFecInic > DNmVosel::gDtFecFina) {
        vcl::Application().ShowException(cStTopeMeses);
        vcl::Screen().SetCursor(vcl::crDefault);
        // There is no return here, so the row counters below are set for a refused run too.
        PrintReport = false;
    } else {
        gNumMeses = meses;
        gIndConc = 1;
        for (int k = 1; k <= gNumMeses; ++k) {
            gArQrlabels[k]->text = ar_nm_mese[k].Nombre + u'\r' + ar_nm_mese[k].Ano;
            for (TArregloLabels* fila :
                 {&gArQrlabels, &gArQrlblTot, &gArQrlblNet, &gArQrlblDev, &gArQrlblDed})
                (*fila)[k]->visible = true;
        }
        // Only the month columns in use are zeroed; later columns keep old amounts, so loops over
        // Valores must stop at gNumMeses.
        for (int linea = 1; linea <= TArreglo<TRegConcepto, 1000>::Ultimo; ++linea)
            for (int k = 1; k <= gNumMeses; ++k)
                ar_nm_tot[linea].Valores[k] = 0;
        for (int k = 1; k <= gNumMeses; ++k)
            ar_in_tot[k] = ar_eg_tot[k] = ar_ap_tot[k] = 0;
        // This table has 100 entries against 1000 concept lines, so it needs its own bound; a
        // higher index would fail the assertion.
        for (int linea = 1; linea <= TArreglo<double, 100>::Ultimo; ++linea)
            ar_pr_tot[linea] = 0;
    }
    data::TClientDataSet& reporte = detail::Reporte();
    FTotalRegistros = reporte.Active() ? reporte.RecordCount() : 0;
    FConteoRegistros = 0;
    FMostrarMeses = true;
}

void TRptNmVosel::LLenarArregloMeses(std::uint16_t pMesAuxi, std::uint16_t pAnoAuxi,
                                     std::uint16_t pWrIndice) {
    static const char16_t* const nombres[] = {u"ENE", u"FEB", u"MAR", u"ABR", u"MAY", u"JUN",
                                              u"JUL", u"AGO", u"SEP", u"OCT", u"NOV", u"DIC"};
    if (pMesAuxi < 1 || pMesAuxi > 12)
        return;
    TRegMes& columna = ar_nm_mese[pWrIndice];
    columna.Nombre = QString::fromUtf16(nombres[pMesAuxi - 1]);
    columna.Ano = detail::AnoCorto(pAnoAuxi);
    columna.Mes = std::uint8_t(pMesAuxi);
}

// The elements are found by name, so definirDiseno must have run and its names must match those
// built here. The arrays only point at the report's elements.
void TRptNmVosel::ubicarCeldas() {
    struct Fila {
        TArregloLabels* celdas;
        const char16_t* prefijo;
        bool dosDigitos; // "QRLblMes01" or "QRLDiasT1"
    };
    const Fila filas[] = {
        {&gArQrlabels, u"QRLblMes", true},  {&gArQrlblTot, u"QRLblTot", true},
        {&gArQrlblDev, u"QRLblDev", true},  {&gArQrlblDed, u"QRLblDed", true},
        {&gArQrlblNet, u"QRLblNet", true},  {&gArQrlblApo, u"QRLAporte1_", false},
        {&gArQrlblDia, u"QRLDiasT", false}, {&gArQrlblGra, u"QRLDiasP", false},
        {&gArQrlblTar, u"QRLMinT", false},
    };
    for (const Fila& f : filas)
        for (int k = 1; k <= 12; ++k) {
            // For k = 3 this gives "03" and so "QRLblMes03", or plain "3" and so "QRLDiasT3".
            const QString numero = f.dosDigitos
                                       ? QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'))
                                       : QString::number(k);
            (*f.celdas)[k] =
                &QCKReporte.object<reportkit::TextObject>(QString::fromUtf16(f.prefijo) + numero);
        }
}

// Empties all twelve cells of each row whatever the length of the period, so captions from an
// earlier, longer run do not remain.
void TRptNmVosel::LlenarArregloLAbels() {
    ubicarCeldas();
    for (TArregloLabels* fila :
         {&gArQrlabels, &gArQrlblTot, &gArQrlblDev, &gArQrlblDed, &gArQrlblNet, &gArQrlblApo,
          &gArQrlblDia, &gArQrlblGra, &gArQrlblTar})
        for (int k = 1; k <= 12; ++k)
            (*fila)[k]->text.clear();
}

void TRptNmVosel::EjecutarPrinterSetupDialog1() {
    PrinterSetupDialog1.execute();
}

} // namespace RNmVosel
