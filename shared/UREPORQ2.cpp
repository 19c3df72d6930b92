/*
 * Builds a master print layout in code and feeds it rows from data sets through a small adapter,
 * TOrigenDatos. The constructor sets up the page, registers the adapters with the report under
 * alias names, then creates the bands and their elements, keeping raw pointers to them for derived
 * layouts to adjust. Bands and texts reach data by alias only, so an alias and the references to
 * it must change together. SetDataSet later points the detail band at real rows, and Preview
 * prepares the report and shows the resulting pages in one reused window.
 */
#include "shared/UREPORQ2.h"

#include "reportkit/PreviewWindow.h"

#include <QAction>

#include <tuple>

namespace UREPORQ2 {

using reportkit::Band;
using reportkit::BandKind;
using reportkit::Font;
using reportkit::TextObject;

namespace {

// A line of pen width 3 at 96 dpi.
constexpr double kPluma3 = 3 * 25.4 / 96;
// What a cell of no data shows under: the report's own alias.
const QString kSinDatos = QStringLiteral("QCKReporte");

} // namespace

// The rows of a data set as the report engine walks them. A closed data set
// reads as fields without value, the way data texts over a closed data set
// print nothing.
class TRptReporteMaestro::TOrigenDatos final : public reportkit::IDataSource {
public:
    // A null data set is accepted and behaves as a source without rows: moves do nothing, eof() is
    // true and the count is 0. origenVacio_ depends on this.
    explicit TOrigenDatos(data::TDataSet* pDataSet)
        : ds_(pDataSet) {}

    void first() override {
        if (!ds_)
            return;
        // This is the only place where the adapter opens a closed set. The other methods merely
        // report it as having no rows, so a walk has to start with first().
        if (!ds_->Active())
            ds_->Open();
        ds_->First();
    }
    void next() override {
        if (ds_)
            ds_->Next();
    }
    void prior() override {
        if (ds_)
            ds_->Prior();
    }
    // The order of the tests matters: the pointer is checked before Active(), and Eof() is asked
    // only of an open set. A missing or closed set is at its end at once, which stops a loop over
    // it before the first row.
    bool eof() const override { return !ds_ || !ds_->Active() || ds_->Eof(); }
    // A set that first() has not opened yet counts as 0 rows, whatever it would hold once open.
    int recordCount() const override { return ds_ && ds_->Active() ? ds_->RecordCount() : 0; }
    bool fieldExists(const QString& name) const override {
        // A name that is only among the field definitions also counts, so a field can exist here
        // while fieldValue() still answers null because the set is closed.
        return ds_ && (ds_->FindField(name) || ds_->FieldDefs().IndexOf(name) >= 0);
    }
    rtl::Variant fieldValue(const QString& name) const override {
        // Answers null instead of looking the field up, so a text bound to a closed set gets an
        // empty value.
        if (!ds_ || !ds_->Active())
            return rtl::Variant::null();
        return ds_->FieldByName(name).Value();
    }

private:
    // Not owned: the adapter never deletes it, and the data set must stay alive as long as the
    // adapter may be walked.
    data::TDataSet* ds_;
};

Font TRptReporteMaestro::Fuente(const QString& pStFamilia, double pDoTamano, bool pBoNegrita,
                                bool pBoCursiva) {
    Font f;
    f.family = pStFamilia;
    f.size = pDoTamano;
    f.bold = pBoNegrita;
    f.italic = pBoCursiva;
    return f;
}

// Converts points to millimetres (25.4 / 72), applies the 1.15 line factor and adds 0.26 on each
// side. For 11 points: 3.88 * 1.15 + 0.52 = 4.98 mm, so the company name placed at 4.0 ends at
// 8.98, just above the title at 9.3. A larger font therefore needs the positions below it checked.
double TRptReporteMaestro::AltoLinea(const Font& pFuente) {
    // The line of the font and the cell's padding above and below.
    return pFuente.size * 25.4 / 72 * 1.15 + 2 * 0.26;
}

TextObject& TRptReporteMaestro::Etiqueta(Band& pBanda, const QString& pStNombre,
                                         double pDoIzquierda, double pDoArriba, double pDoAncho,
                                         const QString& pStTexto, const Font& pFuente) {
    // The height comes from the font, not from the caller. The text object belongs to the band;
    // callers keep only its address.
    TextObject& t =
        pBanda.addText(pStNombre, pDoIzquierda, pDoArriba, pDoAncho, AltoLinea(pFuente), pStTexto);
    t.font = pFuente;
    // Off by default so that captions print literally; the helpers for data and system values
    // switch it on again after this call.
    t.allowExpressions = false;
    t.wordWrap = false;
    t.fill = qRgb(255, 255, 255);
    return t;
}

// origenEmpresa_ takes the address of QryEmpresa, which is already constructed because the header
// declares it earlier. Keep that declaration order.
TRptReporteMaestro::TRptReporteMaestro()
    : origenEmpresa_(std::make_unique<TOrigenDatos>(&QryEmpresa))
    , origenVacio_(std::make_unique<TOrigenDatos>(nullptr)) {
    setObjectName(QStringLiteral("RptReporteMaestro"));

    // A reference, so the assignments below change the report's own settings. The whole-object
    // assignment has to come before the margins, which it would otherwise overwrite.
    reportkit::PageSettings& pagina = QCKReporte.page;
    pagina =
        reportkit::PageSettings::of(reportkit::PaperSize::Letter, reportkit::Orientation::Portrait);
    // Letter is 215.9 mm wide, which leaves 195.9 mm between the margins. The page, date and time
    // values end at 183.9 + 11.9 = 195.8.
    pagina.leftMargin = pagina.topMargin = pagina.rightMargin = pagina.bottomMargin = 10.0;
    QCKReporte.printIfEmpty = false;
    // The handler is not virtual, so this lambda calls the master's one even in a derived layout.
    // A derived layout has to assign its own function to beforePrint.
    QCKReporte.beforePrint = [this](reportkit::Report& r, bool& print) {
        QCKReporteBeforePrint(r, print);
    };

    QryEmpresa.SetProviderName(QStringLiteral("DtsPEmpresa"));
    QryEmpresa.SetCommandText(QStringLiteral(
        " SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR = :CODEMPR "));
    // The header's data texts are bound to these fields at design time.
    for (const auto& [nombre, tipo, tamano] : {std::tuple{u"NOM_EMPR", data::FieldType::String, 60},
                                               std::tuple{u"NIT_EMPR", data::FieldType::String, 20},
                                               std::tuple{u"BMP_REPO", data::FieldType::Blob, 0}}) {
        data::TFieldDef campo;
        campo.Name = QString::fromUtf16(nombre);
        campo.DataType = tipo;
        campo.Size = tamano;
        QryEmpresa.AddField(campo);
    }
    QryEmpresa.SetCompany(0);
    QryEmpresa.SetSAuditFields(true);
    QryTemp.SetProviderName(QStringLiteral("DtsPTemporal"));
    QryTemp.SetSAuditFields(true);
    // The report receives plain pointers; the adapters stay owned by this object. The alias must
    // equal the QryEmpresa prefix used in the picture's and texts' field references below.
    QCKReporte.addDataSource(QryEmpresa.Name(), origenEmpresa_.get());
    QCKReporte.addDataSource(kSinDatos, origenVacio_.get());

    const QString arial = QStringLiteral("Arial");
    const QString times = QStringLiteral("Times New Roman");
    const QString courier = QStringLiteral("Courier New");

    // Page header.
    PageHeaderBand1 = &QCKReporte.addBand(BandKind::PageHeader, QStringLiteral("PageHeaderBand1"));
    PageHeaderBand1->height = 24.6;
    PageHeaderBand1->printOnFirstPage = true;
    QRDBImgBMP_REPO =
        &PageHeaderBand1->addPicture(QStringLiteral("QRDBImgBMP_REPO"), 0.5, 0.3, 19.6, 22.8);
    // The picture takes the bare field reference. The texts use the same form inside brackets,
    // because there it is an expression within text.
    QRDBImgBMP_REPO->dataField = QStringLiteral("QryEmpresa.\"BMP_REPO\"");
    // Values wider than their label (a long company name, a date in a long
    // format) print smaller rather than over a neighbour or the margin.
    const auto datoEmpresa = [this](const QString& nombre, double izquierda, double arriba,
                                    double ancho, const QString& campo, const Font& fuente) {
        // For campo NOM_EMPR the text becomes [QryEmpresa."NOM_EMPR"].
        TextObject& t = Etiqueta(*PageHeaderBand1, nombre, izquierda, arriba, ancho,
                                 QStringLiteral("[QryEmpresa.\"%1\"]").arg(campo), fuente);
        // Etiqueta switched expressions off; without this line the bracketed reference would print
        // as it is written.
        t.allowExpressions = true;
        // The boxes stand close together: the company name ends at 21.2 + 95.0 = 116.2 and the NIT
        // caption starts at 116.7.
        t.shrinkToFit = true;
        return &t;
    };
    QRDBTxtNOM_EMPR = datoEmpresa(QStringLiteral("QRDBTxtNOM_EMPR"), 21.2, 4.0, 95.0,
                                  QStringLiteral("NOM_EMPR"), Fuente(times, 11, true));
    QRLblNIT = &Etiqueta(*PageHeaderBand1, QStringLiteral("QRLblNIT"), 116.7, 4.8, 7.5,
                         QStringLiteral("NIT:"), Fuente(times, 8, true));
    QRDBTxtNIT_EMPR = datoEmpresa(QStringLiteral("QRDBTxtNIT_EMPR"), 124.4, 4.8, 40.0,
                                  QStringLiteral("NIT_EMPR"), Fuente(times, 8, true));
    const auto sistema = [this](Band& banda, const QString& nombre, double izquierda, double arriba,
                                double ancho, const QString& valor, const Font& fuente) {
        // Wraps the engine's variable name in brackets, so Page# becomes [Page#]. The band is a
        // parameter because the summary uses this helper too.
        TextObject& t = Etiqueta(banda, nombre, izquierda, arriba, ancho,
                                 QLatin1Char('[') + valor + QLatin1Char(']'), fuente);
        t.allowExpressions = true;
        t.shrinkToFit = true;
        return &t;
    };
    QRSysDatReportTitle =
        sistema(*PageHeaderBand1, QStringLiteral("QRSysDatReportTitle"), 21.2, 9.3, 150.0,
                QStringLiteral("ReportTitle"), Fuente(times, 9, true));
    QRLblDescripcion =
        &Etiqueta(*PageHeaderBand1, QStringLiteral("QRLblDescripcion"), 21.2, 13.8, 150.0,
                  QStringLiteral("Descripcion Informe    "), Fuente(times, 8, true));
    const Font pequena = Fuente(arial, 7);
    QRLblPagina = &Etiqueta(*PageHeaderBand1, QStringLiteral("QRLblPagina"), 174.9, 1.3, 9.0,
                            QStringLiteral("Página:"), pequena);
    QRSysDatPagina = sistema(*PageHeaderBand1, QStringLiteral("QRSysDatPagina"), 183.9, 1.3, 11.9,
                             QStringLiteral("Page#"), pequena);
    QRLblFecha = &Etiqueta(*PageHeaderBand1, QStringLiteral("QRLblFecha"), 174.9, 5.3, 9.0,
                           QStringLiteral("Fecha:"), pequena);
    QRSysDatFecha = sistema(*PageHeaderBand1, QStringLiteral("QRSysDatFecha"), 183.9, 5.3, 11.9,
                            QStringLiteral("Date"), pequena);
    QRLblHora = &Etiqueta(*PageHeaderBand1, QStringLiteral("QRLblHora"), 174.9, 9.3, 9.0,
                          QStringLiteral("Hora:"), pequena);
    QRSysDatHora = sistema(*PageHeaderBand1, QStringLiteral("QRSysDatHora"), 183.9, 9.3, 11.9,
                           QStringLiteral("Time"), pequena);

    // Column header: two rules and the captions of the audit columns.
    ColumnHeaderBand1 =
        &QCKReporte.addBand(BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"));
    ColumnHeaderBand1->height = 13.2;
    const auto regla = [this](const QString& nombre, double arriba) {
        // Zero height makes the line horizontal. The captions fit between the two rules: at 8
        // points they are 3.77 mm high, so from 3.7 they reach 7.47, above the lower rule at 9.5.
        reportkit::LineObject& l = ColumnHeaderBand1->addLine(nombre, 0.0, arriba, 198.4, 0.0);
        l.penWidth = kPluma3;
        return &l;
    };
    QRShpLineaSuperior = regla(QStringLiteral("QRShpLineaSuperior"), 0.3);
    QRShpLineaInferior = regla(QStringLiteral("QRShpLineaInferior"), 9.5);
    const Font sansSerif = Fuente(QStringLiteral("MS Sans Serif"), 8);
    QRLblACT_USUA = &Etiqueta(*ColumnHeaderBand1, QStringLiteral("QRLblACT_USUA"), 136.5, 3.7, 19.6,
                              QStringLiteral("Usuario"), sansSerif);
    QRLblACT_HORA = &Etiqueta(*ColumnHeaderBand1, QStringLiteral("QRLblACT_HORA"), 156.4, 3.7, 33.5,
                              QStringLiteral("Hora"), sansSerif);
    QRLblACT_ESTA = &Etiqueta(*ColumnHeaderBand1, QStringLiteral("QRLblACT_ESTA"), 190.2, 3.7, 5.6,
                              QStringLiteral("Op."), sansSerif);

    // Detail: the audit columns, fixed in size and bound to no field.
    DetailBand1 = &QCKReporte.addBand(BandKind::MasterData, QStringLiteral("DetailBand1"));
    DetailBand1->height = 6.1;
    // Until SetDataSet names another alias, the band walks origenVacio_, which has no rows.
    DetailBand1->dataSource = kSinDatos;
    const Font detalle = Fuente(arial, 10);
    // Captures the local font by reference, which holds because the lambda is used only inside
    // this constructor.
    const auto auditoria = [this, &detalle](const QString& nombre, double izquierda, double ancho) {
        TextObject& t = Etiqueta(*DetailBand1, nombre, izquierda, 0.3, ancho, QString(), detalle);
        return &t;
    };
    QRDBTxtACT_USUA = auditoria(QStringLiteral("QRDBTxtACT_USUA"), 136.0, 19.6);
    QRDBTxtACT_HORA = auditoria(QStringLiteral("QRDBTxtACT_HORA"), 155.8, 34.4);
    QRDBTxtACT_ESTA = auditoria(QStringLiteral("QRDBTxtACT_ESTA"), 190.2, 5.0);

    // Summary: the count of detail rows.
    SmmBndResumen = &QCKReporte.addBand(BandKind::Summary, QStringLiteral("SmmBndResumen"));
    SmmBndResumen->height = 7.1;
    QRLblRegistros = &Etiqueta(*SmmBndResumen, QStringLiteral("QRLblRegistros"), 113.8, 1.3, 52.0,
                               QStringLiteral("Número de Registros de Detalle:"), detalle);
    // Starts right after its caption, which ends at 113.8 + 52.0 = 165.8.
    QRSysDatRegistros = sistema(*SmmBndResumen, QStringLiteral("QRSysDatRegistros"), 166.2, 1.3,
                                25.0, QStringLiteral("DetailCount"), detalle);

    // Page footer: fixed captions.
    PageFooterBand1 = &QCKReporte.addBand(BandKind::PageFooter, QStringLiteral("PageFooterBand1"));
    PageFooterBand1->height = 10.8;
    PageFooterBand1->printOnLastPage = true;
    const Font pie = Fuente(courier, 8);
    // The captions share one top and are laid edge to edge: 3.2 + 14.3 = 17.5, 17.5 + 23.0 = 40.5,
    // and so on to 163.2 + 32.6 = 195.8. Widening one means moving those to its right.
    const auto leyenda = [this](const QString& nombre, double izquierda, double ancho,
                                const QString& texto, const Font& fuente) {
        return &Etiqueta(*PageFooterBand1, nombre, izquierda, 1.9, ancho, texto, fuente);
    };
    QRLblQueltA = leyenda(QStringLiteral("QRLblQueltA"), 3.2, 14.3, QStringLiteral("QueltA:"), pie);
    QRLblNomProg =
        leyenda(QStringLiteral("QRLblNomProg"), 17.5, 23.0, QStringLiteral("Programa "), pie);
    QRLblUsuario =
        leyenda(QStringLiteral("QRLblUsuario"), 40.5, 16.1, QStringLiteral("Usuario:"), pie);
    QRLblNomUsua =
        leyenda(QStringLiteral("QRLblNomUsua"), 56.6, 38.6, QStringLiteral("Nombre Usuario"), pie);
    QRLblFFecha =
        leyenda(QStringLiteral("QRLblFFecha"), 95.2, 27.8, QStringLiteral("Formato Fecha:"), pie);
    QRLblForFecha =
        leyenda(QStringLiteral("QRLblForFecha"), 123.0, 40.2, QStringLiteral("Formato Fecha"), pie);
    QRBrisvane = leyenda(QStringLiteral("QRBrisvane"), 163.2, 32.6, QStringLiteral("Brisvane"),
                         Fuente(courier, 8, false, true));
}

// Defined here because the header only forward-declares TOrigenDatos and PreviewWindow, and
// unique_ptr needs the complete types to delete them. preview_ is declared last, so the window
// goes before the report it points to.
TRptReporteMaestro::~TRptReporteMaestro() = default;

void TRptReporteMaestro::FormCreate(vcl::TObject*) {}

void TRptReporteMaestro::QCKReporteBeforePrint(reportkit::Report&, bool&) {}

// The previous data set must still be alive at this call, since its name is read to redirect its
// alias to the empty source.
void TRptReporteMaestro::SetDataSet(data::TDataSet* pDataSet) {
    // The name the previous data set went by no longer reaches it.
    if (dataSet_)
        QCKReporte.addDataSource(dataSet_->Name(), origenVacio_.get());
    dataSet_ = pDataSet;
    // Destroys the previous adapter, so it has to follow the redirection above; otherwise the
    // report would keep a pointer to a deleted object under the old alias.
    origenDatos_ = std::make_unique<TOrigenDatos>(pDataSet);
    const QString alias = pDataSet ? pDataSet->Name() : kSinDatos;
    // A new set with the same name as the old one simply takes the alias back from the empty
    // source. For null, the shared empty source is registered and the new adapter stays unused.
    QCKReporte.addDataSource(alias, pDataSet ? origenDatos_.get() : origenVacio_.get());
    DetailBand1->dataSource = alias;
}

// The window is created once and later calls only swap its pages, so the export actions are hidden
// just on the first call. Their names are joined from two parts, such as export + Pdf = exportPdf,
// and a name the window does not know is skipped.
void TRptReporteMaestro::Preview() {
    // Preparing comes before the window is touched: if it throws, an earlier preview keeps its
    // pages.
    reportkit::PreparedReport paginas = QCKReporte.prepare();
    if (preview_) {
        preview_->setPreparedReport(std::move(paginas));
    } else {
        preview_ = std::make_unique<reportkit::PreviewWindow>(std::move(paginas));
        preview_->setSourceReport(&QCKReporte);
        // The layout carries export filters for text, HTML and CSV only.
        for (const char* formato : {"Pdf", "Xlsx"})
            for (const char* menu : {"export", "quickExport"})
                if (QAction* a =
                        preview_->action(QString::fromLatin1(menu) + QString::fromLatin1(formato)))
                    a->setVisible(false);
    }
    // Runs for a reused window too, so a zoom chosen in the previous preview is reset.
    preview_->setZoomMode(reportkit::PreviewWindow::ZoomMode::FitPage);
    preview_->show();
}

} // namespace UREPORQ2
