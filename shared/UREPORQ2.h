#pragma once
// The master print layout that the report layouts inherit: one report,
// QCKReporte, on US Letter portrait with 10 mm margins, carrying the common
// page header (company logo, name and tax number, report title, description,
// page, date and time), a column header and a detail band for the audit
// columns, a summary with the count of detail rows and a page footer.
//
// A layout "inherits" it by deriving from TRptReporteMaestro: the master's
// constructor builds every band and element, and the derived constructor
// goes on from there (adds its own bands, moves or hides inherited elements,
// binds its own handlers in place of the master's).

#include "data/SClientDataSet.h"
#include "reportkit/Export.h"
#include "reportkit/PrinterSetupDialog.h"
#include "reportkit/Report.h"
#include "vcl/Application.h"

#include <QObject>

#include <memory>

namespace reportkit {
class PreviewWindow;
}

namespace UREPORQ2 {

/// The export filters of the layout. A filter present in the layout makes
/// the preview offer its format; the preview offers no other export than
/// these and the report engine's own format. Their settings are the engine's
/// defaults: text in UTF-8, HTML as one file without page links, CSV with
/// the separator ",".
struct TQRTextFilter {
    reportkit::TextOptions Options;
};
struct TQRHTMLFilter {};
struct TQRCSVFilter {
    reportkit::CsvOptions Options;
};

class TRptReporteMaestro : public QObject {
    Q_OBJECT

public:
    /// Builds the report and every band, element, position, font and caption.
    /// Needs a QApplication (the printer-setup dialog's printer).
    TRptReporteMaestro();
    ~TRptReporteMaestro() override;

    /// The creation handler, run by the application object once the layout
    /// exists. A derived layout declares its own, which runs in its place.
    void DoCreate() { FormCreate(this); }

    // --- Handlers -------------------------------------------------------------
    /// The creation handler: empty; an inheriting layout's calls it first.
    void FormCreate(vcl::TObject* Sender);
    /// QCKReporte's before-print handler: empty, leaves `PrintReport` as it
    /// is; an inheriting layout's handler of this name calls it first.
    void QCKReporteBeforePrint(reportkit::Report& Sender, bool& PrintReport);

    // --- The report's data --------------------------------------------------
    /// The rows the detail band walks (not owned; it must outlive every
    /// preparation). Null until a layout gives one; a report without data set
    /// prints nothing. A closed data set is opened when preparing starts.
    data::TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(data::TDataSet* pDataSet);

    /// Prepares QCKReporte and shows its pages in the engine's preview
    /// window (fitted to the window, the exports of the filters present),
    /// kept by the layout and replaced by the next preview.
    void Preview();
    /// The window of the last preview; nullptr before the first.
    reportkit::PreviewWindow* PreviewWindow() const { return preview_.get(); }

    // --- Components, in declaration order ---------------------------------
    reportkit::Report QCKReporte;
    /// Name, tax number and logo of the company CODEMPR; no remote server,
    /// never opened here, so the header's company fields print empty unless
    /// an inheriting layout opens it.
    data::SClientDataSet QryEmpresa{QStringLiteral("QryEmpresa")};
    /// Provider DtsPTemporal, no text; never used.
    data::SClientDataSet QryTemp{QStringLiteral("QryTemp")};
    reportkit::Band* DetailBand1;
    reportkit::TextObject* QRDBTxtACT_USUA;
    reportkit::TextObject* QRDBTxtACT_HORA;
    reportkit::TextObject* QRDBTxtACT_ESTA;
    reportkit::Band* ColumnHeaderBand1;
    reportkit::TextObject* QRLblACT_USUA;
    reportkit::TextObject* QRLblACT_HORA;
    reportkit::TextObject* QRLblACT_ESTA;
    reportkit::Band* PageFooterBand1;
    reportkit::TextObject* QRLblQueltA;
    reportkit::TextObject* QRLblNomProg;
    reportkit::TextObject* QRLblUsuario;
    reportkit::TextObject* QRLblNomUsua;
    reportkit::TextObject* QRLblFFecha;
    reportkit::TextObject* QRLblForFecha;
    reportkit::Band* PageHeaderBand1;
    reportkit::TextObject* QRSysDatReportTitle;
    reportkit::TextObject* QRLblNIT;
    reportkit::TextObject* QRLblDescripcion;
    reportkit::TextObject* QRDBTxtNOM_EMPR;
    reportkit::TextObject* QRDBTxtNIT_EMPR;
    reportkit::PictureObject* QRDBImgBMP_REPO;
    reportkit::TextObject* QRSysDatPagina;
    reportkit::TextObject* QRLblPagina;
    reportkit::TextObject* QRLblFecha;
    reportkit::TextObject* QRLblHora;
    reportkit::TextObject* QRSysDatHora;
    reportkit::TextObject* QRSysDatFecha;
    reportkit::Band* SmmBndResumen;
    reportkit::TextObject* QRLblRegistros;
    /// The number of rows the detail band has gone through, printed or not
    /// (a layout whose detail band only gathers its rows counts them too).
    reportkit::TextObject* QRSysDatRegistros;
    reportkit::LineObject* QRShpLineaSuperior;
    reportkit::LineObject* QRShpLineaInferior;
    reportkit::PrinterSetupDialog PrinterSetupDialog1;
    reportkit::TextObject* QRBrisvane;
    TQRTextFilter QRTextFilter1;
    TQRHTMLFilter QRHTMLFilter1;
    TQRCSVFilter QRCSVFilter1;

protected:
    /// A label: `caption` printed as it stands (brackets are no expression),
    /// left-aligned on an opaque background, one line as wide as it needs.
    static reportkit::TextObject& Etiqueta(reportkit::Band& pBanda, const QString& pStNombre,
                                           double pDoIzquierda, double pDoArriba, double pDoAncho,
                                           const QString& pStTexto, const reportkit::Font& pFuente);
    /// A font of the design: family, size in points, bold, italic.
    static reportkit::Font Fuente(const QString& pStFamilia, double pDoTamano,
                                  bool pBoNegrita = false, bool pBoCursiva = false);
    /// Height of a one-line cell of that font, millimetres.
    static double AltoLinea(const reportkit::Font& pFuente);

private:
    class TOrigenDatos;

    std::unique_ptr<TOrigenDatos> origenEmpresa_;
    std::unique_ptr<TOrigenDatos> origenVacio_; // the rows of no data set
    std::unique_ptr<TOrigenDatos> origenDatos_;
    data::TDataSet* dataSet_ = nullptr;
    std::unique_ptr<reportkit::PreviewWindow> preview_;
};

} // namespace UREPORQ2
