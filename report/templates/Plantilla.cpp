/*
 * Builds the bands, cells and script handlers that month-amount report templates share, then
 * prepares the report and shows it in a preview window. Derived constructors call the building
 * methods in order, so bands are added as header, sections and footers, and finish with Terminar.
 * During a preparation the row handler adds amounts to estado_ and sumaTipo_, and the footer
 * handlers turn those sums into report variables that the footer cells display. The header
 * handlers clear what belongs to their own group, so the totals depend on header, rows and footer
 * running in that order. Field expressions are built from the alias of the data link, which the
 * constructor checks first.
 */
#include "report/templates/Plantilla.h"

#include "report/templates/Marco.h"
#include "reportkit/PreviewWindow.h"
#include "rtl/Exceptions.h"
#include "vcl/Events.h"

#include <cmath>

namespace Plantillas {

using reportkit::Band;
using reportkit::BandKind;
using reportkit::HAlign;
using reportkit::TextObject;
using reportkit::VAlign;

namespace {

constexpr QRgb grisFila = qRgb(233, 233, 233);

// The cells the script fills show a variable it publishes, with the display
// format of its amounts, so that a workbook gets numbers rather than texts.
const QString formatoScript = QStringLiteral("#,##0.00");

// The index counts from 0 but the published name counts from 1: k = 0 gives gDoNetMes1 and k = 11
// gives gDoNetMes12. Cells, reset and footer handler share this helper, so the names cannot drift
// apart.
QString variableNeto(std::size_t k) {
    return QStringLiteral("gDoNetMes%1").arg(k + 1);
}

// A month amount; a field without value counts as 0, as the sums of the kit do.
double monto(const rtl::Variant& v) {
    return v.isEmptyOrNull() ? 0.0 : v.toDouble();
}

void importeScript(TextObject& t) {
    t.displayFormat = reportkit::DisplayFormat::formatFloat(formatoScript);
}

// A cell that shows a field or a sum: thousands separator, two decimals.
void importeCampo(TextObject& t) {
    t.displayFormat = reportkit::DisplayFormat::format(QStringLiteral("%2.2n"));
}

// The concept rows and the total and net lines: 3 mm high, 6 pt, the labels
// in bold.
constexpr double altoFila = 3;
constexpr TFuente letraFila{.size = 6};
constexpr TFuente rotuloFila{.size = 6, .bold = true};

// The amount of a month column or of the total column (left edge `left`).
TCaja cajaImporte(double left, double top) {
    return {.left = left, .top = top, .width = AnchoColumna, .height = altoFila};
}

// The label of a type total or of the net line, under the concept column.
TCaja cajaEtiqueta(double top) {
    // The label ends at 10.8 + 28.2 = 39 mm from the left margin.
    return {.left = 10.8, .top = top, .width = 28.2, .height = altoFila};
}

} // namespace

std::unique_ptr<TDataSetLink> CrearEnlaceEmpresa(data::TDataSet* pCdsGnEmpre) {
    return std::make_unique<TDataSetLink>(
        QStringLiteral("frxDBDtsGnEmpre"), QStringLiteral("QryEmpre"), pCdsGnEmpre,
        QStringList{QStringLiteral("COD_EMPR"), QStringLiteral("INI_EMPR"),
                    QStringLiteral("NOM_EMPR"), QStringLiteral("BMP_REPO"),
                    QStringLiteral("NIT_EMPR"), QStringLiteral("PAI_EMPR")});
}

// Builds the field list only for a grouping whose CamposEnlace is Lista; otherwise the link
// receives an empty list. The month names come from CampoMes, the same function the row and footer
// cells use, so the link and the expressions agree on spelling.
std::unique_ptr<TDataSetLink> CrearEnlace(const Agrupamientos::TAgrupamiento& pAgrupamiento,
                                          data::TDataSet* pDataSet) {
    QStringList campos;
    if (pAgrupamiento.CamposEnlace == Agrupamientos::TCamposEnlace::Lista) {
        for (const Agrupamientos::TCampo& c : pAgrupamiento.Campos)
            campos << c.Nombre;
        for (int k = 1; k <= 12; ++k)
            campos << CampoMes(k);
    }
    return std::make_unique<TDataSetLink>(pAgrupamiento.Enlace, pAgrupamiento.Alias, pDataSet,
                                          std::move(campos));
}

// Wires the report to its links and to this object. The callbacks capture this, which works
// because copying is deleted and the report is a member that goes away with the template.
TPlantilla::TPlantilla(const Agrupamientos::TAgrupamiento& agrupamiento, TDataSetLink& datos,
                       TDataSetLink& empresa)
    : datos_(datos)
    , empresa_(empresa)
    , name_(agrupamiento.Plantilla) {
    // Ref puts the link's alias into the expressions it builds, so a link meant for another
    // grouping is refused here, before any band exists.
    if (datos.Alias() != agrupamiento.Alias)
        throw rtl::Exception(QStringLiteral("%1: el enlace de datos '%2' no es '%3'")
                                 .arg(name_, datos.Alias(), agrupamiento.Alias));
    report_.title = QStringLiteral("Reporte Acumulado Mes Concepto");
    report_.page = PaginaPlantillas();
    // The headers and footers of a report without rows still print.
    report_.printIfEmpty = true;
    report_.addDataSource(datos_.Alias(), &datos_);
    report_.addDataSource(empresa_.Alias(), &empresa_);
    // OnGetValue is looked up at the moment of the call, so the handler may be assigned after
    // construction or replaced between preparations. Without a handler the value is left as it
    // came.
    report_.onGetValue = [this](const QString& VarName, rtl::Variant& Value) {
        if (OnGetValue)
            OnGetValue(VarName, Value);
    };
    // The call is virtual and happens when a preparation starts, long after construction, so an
    // override of ReiniciarScript in a derived class is the one that runs.
    report_.beforePrint = [this](reportkit::Report&, bool&) {
        ReiniciarScript();
    };
}

// Defined here because the header only forward-declares PreviewWindow, and the unique_ptr needs
// the complete type to delete it. As preview_ is declared after report_, the window is destroyed
// before the report it points to.
TPlantilla::~TPlantilla() = default;

// Building -------------------------------------------------------------------

TextObject& TPlantilla::Texto(Band& band, const QString& name, const TCaja& caja,
                              const QString& text, const TFuente& fuente) {
    TextObject& t = band.addText(name, caja.left, caja.top, caja.width, caja.height, text);
    t.font.family = QString::fromUtf16(FuenteTextos);
    t.font.size = fuente.size;
    t.font.bold = fuente.bold;
    t.font.italic = fuente.italic;
    return t;
}

QString TPlantilla::Ref(const QString& field) const {
    return datos_.Alias() + QStringLiteral(".\"") + field + u'"';
}

// Lays out the page header from the boxes in e. Title and page boxes act as the first of three
// stacked cells, so moving either box moves its whole column.
void TPlantilla::AgregarEncabezadoPagina(const TEncabezadoPagina& e) {
    Band& b = report_.addBand(BandKind::PageHeader, QStringLiteral("PageHeader1"));
    b.height = 27;
    b.canGrow = true;
    auto texto = [&](const QString& name, const TCaja& c, const QString& text,
                     const TFuente& fuente) -> TextObject& {
        return Texto(b, name, c, text, fuente);
    };
    // The n-th box (from 0) of a column of cells that starts with `primera`.
    const auto debajo = [](const TCaja& primera, int n) {
        // Works on a copy, so the box in e keeps its position. With top 10 and height 4, n = 1
        // gives top 14 and n = 2 gives top 18.
        TCaja c = primera;
        c.top += n * c.height;
        return c;
    };
    const TFuente letraEmpresa{.size = 10, .bold = true};
    const TFuente letraTitulos{.size = 8, .bold = true};
    const TFuente letraPagina{.size = 6, .bold = e.negritaPagina};
    reportkit::PictureObject& logo = b.addPicture(QStringLiteral("PicLogo"), e.logo.left,
                                                  e.logo.top, e.logo.width, e.logo.height);
    logo.dataField = empresa_.Alias() + QStringLiteral(".\"BMP_REPO\"");
    logo.center = true;
    const QString empresa = empresa_.Alias() + QStringLiteral(".\"NOM_EMPR\"");
    texto(QStringLiteral("MmoEmpresa"), e.empresa, u'[' + empresa + u']', letraEmpresa).canGrow =
        true;
    texto(QStringLiteral("MmoNit"), e.nit,
          QStringLiteral("NIT: [") + empresa_.Alias() + QStringLiteral(".\"NIT_EMPR\"]"),
          letraTitulos);
    // The cells are created while the braced list is evaluated, which the language does from left
    // to right, so title, description and period are added in that order before the loop makes
    // them growable.
    for (TextObject* t :
         {&texto(QStringLiteral("MmoTitulo"), e.titulos, e.textoTitulo, letraTitulos),
          &texto(QStringLiteral("MmoDescripcion"), debajo(e.titulos, 1),
                 QStringLiteral("[gStDescripcion] - [gStTablaOrigen]"), letraTitulos),
          &texto(QStringLiteral("MmoPeriodo"), debajo(e.titulos, 2),
                 QStringLiteral("Periodo: [gDtFecInic] - [gDtFecFina]"), letraTitulos)})
        t->canGrow = true;
    for (TextObject* t : {&texto(QStringLiteral("MmoPagina"), e.pagina,
                                 QStringLiteral("Página: [Page#]"), letraPagina),
                          &texto(QStringLiteral("MmoFecha"), debajo(e.pagina, 1),
                                 QStringLiteral("Fecha: [Date]"), letraPagina),
                          &texto(QStringLiteral("MmoHora"), debajo(e.pagina, 2),
                                 QStringLiteral("Hora: [Time]"), letraPagina)})
        t->vAlign = e.negritaPagina ? VAlign::Center : VAlign::Top;
}

// Changes the cell in place and returns the same reference, which lets calls be nested around
// Texto, as in importeCampo(Importe(Texto(...))).
TextObject& TPlantilla::Importe(TextObject& t) {
    t.hAlign = HAlign::Right;
    t.vAlign = VAlign::Center;
    t.wordWrap = false;
    t.shrinkToFit = true;
    return t;
}

// The month cells take their height from m while the TOTAL cell is 6 mm high. Giving the thirteen
// cells the same row number is what ties their heights together.
void TPlantilla::AgregarEncabezados(Band& band, const TMedidas& m) {
    const auto encabezado = [&](const QString& name, double left, double height,
                                const QString& text) {
        TextObject& t = Texto(
            band, name, {.left = left, .top = m.topMeses, .width = AnchoColumna, .height = height},
            text, rotuloFila);
        t.hAlign = HAlign::Center;
        t.vAlign = VAlign::Center;
        t.canGrow = true;
        t.row = FilaEncabezados;
    };
    for (int k = 1; k <= 12; ++k)
        encabezado(QStringLiteral("MmoMes%1").arg(k), ColumnaMes(k), m.altoMes,
                   QStringLiteral("[gStMes%1]").arg(k));
    encabezado(QStringLiteral("MmoTitTotal"), ColumnaTotal, 6, QStringLiteral("TOTAL"));
}

// Adds the type header, data row, type footer and key footer in that order and links the footers
// to their headers. The key header is looked up by the name GroupHeader1, so that name must match
// the one the derived class gives its band.
void TPlantilla::AgregarSecciones(const TMedidas& m, const std::function<void(Band&)>& conceptos) {
    const double ancho = report_.page.contentWidth();
    Band* clave = report_.findBand(QStringLiteral("GroupHeader1"));

    Band& tipo = report_.addBand(BandKind::GroupHeader, QStringLiteral("GroupHeader2"));
    tipo.height = 4;
    tipo.condition = Ref(QStringLiteral("TIP_CONC"));
    tipo_ = &Texto(tipo, QStringLiteral("MmoTipo"), {.width = m.anchoTipo, .height = 4}, QString(),
                   {.size = 8, .bold = true});
    // GroupHeader2OnBeforePrint writes the finished title into this cell, so the text is printed
    // literally and not searched for bracketed expressions.
    tipo_->allowExpressions = false;
    tipo.beforePrint = [this](Band&, bool&) {
        GroupHeader2OnBeforePrint();
    };

    Band& fila = report_.addBand(BandKind::MasterData, QStringLiteral("MasterData1"));
    fila.height = altoFila;
    fila.canGrow = true;
    fila.dataSource = datos_.Alias();
    // Covers the full width and is added before the concept and amount cells, so it lies behind
    // them. It stretches with the band, so the shading still fills a row whose concept text wraps.
    fondo_ = &Texto(fila, QStringLiteral("MmoFondo"), {.width = ancho, .height = altoFila},
                    QString(), letraFila);
    fondo_->stretchToBand = true;
    conceptos(fila);
    QString suma;
    // One pass creates the twelve amount cells and collects the row total's expression, which ends
    // up as [<field 1> + <field 2> + ... + <field 12>]. The plus sign is put in front from the
    // second month on, so none is left at the start.
    for (int k = 1; k <= 12; ++k) {
        const QString campo = QLatin1Char('<') + Ref(CampoMes(k)) + u'>';
        suma += (k > 1 ? QStringLiteral(" + ") : QString()) + campo;
        TextObject& t =
            Importe(Texto(fila, QStringLiteral("MmoValMes%1").arg(k), cajaImporte(ColumnaMes(k), 0),
                          Celda(CampoMes(k)), letraFila));
        importeCampo(t);
        t.stretchToBand = true;
    }
    TextObject& totalFila =
        Importe(Texto(fila, QStringLiteral("MmoValTotal"), cajaImporte(ColumnaTotal, 0),
                      QLatin1Char('[') + suma + u']', letraFila));
    importeCampo(totalFila);
    totalFila.stretchToBand = true;
    // Shading and accumulation share one handler. The accumulation adds to running sums, so it has
    // to run exactly once per row; a second call for the same row would count its amounts twice.
    fila.beforePrint = [this](Band&, bool&) {
        SombrearFila();
        MasterData1OnBeforePrint();
    };

    Band& pieTipo = report_.addBand(BandKind::GroupFooter, QStringLiteral("GroupFooter1"));
    pieTipo.height = altoFila;
    pieTipo.canGrow = true;
    tipo.footer = &pieTipo;
    pieTipo.addLine(QStringLiteral("LinTipo"), 0, 0, ancho, 0);
    totalTipoEtiqueta_ =
        &Texto(pieTipo, QStringLiteral("MmoEtiTotTipo"), cajaEtiqueta(0), QString(), rotuloFila);
    totalTipoEtiqueta_->hAlign = HAlign::Center;
    totalTipoEtiqueta_->allowExpressions = false;
    // The month totals are aggregates that name the data band, so renaming MasterData1 means
    // changing this text too. The type total in the last column comes instead from the script
    // variable gDoTotMes.
    for (int k = 1; k <= 12; ++k)
        importeCampo(Importe(
            Texto(pieTipo, QStringLiteral("MmoSumMes%1").arg(k), cajaImporte(ColumnaMes(k), 0),
                  QStringLiteral("[SUM(<%1>,MasterData1)]").arg(Ref(CampoMes(k))), letraFila)));
    importeScript(Importe(Texto(pieTipo, QStringLiteral("MmoTotMes"), cajaImporte(ColumnaTotal, 0),
                                QStringLiteral("[gDoTotMes]"), letraFila)));
    pieTipo.beforePrint = [this](Band&, bool&) {
        GroupFooter1OnBeforePrint();
    };

    // The net line 3 mm down the key footer, under a thick rule.
    const double topNeto = 3;
    Band& pieClave = report_.addBand(BandKind::GroupFooter, QStringLiteral("GroupFooter2"));
    pieClave.height = 7;
    // Without a key header the footer band is still added, but it is not tied to any group here.
    if (clave)
        clave->footer = &pieClave;
    // The rule sits at 2 mm and the net cells run from 3 to 6 mm, which leaves 1 mm free at the
    // bottom of the 7 mm band.
    pieClave.addLine(QStringLiteral("LinNeto"), 0, 2, ancho, 0).penWidth = LineaGruesa;
    Texto(pieClave, QStringLiteral("MmoNeto"), cajaEtiqueta(topNeto),
          QStringLiteral("NETO A PAGAR"), rotuloFila)
        .hAlign = HAlign::Center;
    // k counts from 0 for variableNeto, while cell names and ColumnaMes count from 1, hence the
    // two + 1 corrections.
    for (std::size_t k = 0; k < 12; ++k)
        importeScript(Importe(Texto(pieClave, QStringLiteral("MmoNetMes%1").arg(k + 1),
                                    cajaImporte(ColumnaMes(int(k) + 1), topNeto),
                                    u'[' + variableNeto(k) + u']', letraFila)));
    importeScript(
        Importe(Texto(pieClave, QStringLiteral("MmoNetMes"), cajaImporte(ColumnaTotal, topNeto),
                      QStringLiteral("[gDoNetMes]"), letraFila)));
    pieClave.beforePrint = [this](Band&, bool&) {
        GroupFooter2OnBeforePrint();
    };
}

// The handler calls a pure virtual method, which is possible because it is only stored here and
// runs during a preparation, when the derived object is complete.
void TPlantilla::Terminar(bool estandar) {
    if (Band* clave = report_.findBand(QStringLiteral("GroupHeader1")))
        clave->beforePrint = [this](Band&, bool&) {
            GroupHeader1OnBeforePrint();
        };
    DeclararVariables(report_, estandar);
}

// Preparing and showing ---------------------------------------------------------

reportkit::PreparedReport TPlantilla::PrepareReport() {
    reportkit::PreparedReport prepared;
    // Both links get ReportFinished whether the preparation succeeds or throws. The bare throw
    // passes the original exception on with its type unchanged.
    try {
        prepared = report_.prepare();
    } catch (...) {
        datos_.ReportFinished();
        empresa_.ReportFinished();
        throw;
    }
    datos_.ReportFinished();
    empresa_.ReportFinished();
    return prepared;
}

void TPlantilla::ShowReport() {
    // Preparation comes before the window is touched, so if it throws, a window from an earlier
    // showing keeps its pages and no new one is created.
    reportkit::PreparedReport prepared = PrepareReport();
    if (!preview_) {
        preview_ = std::make_unique<reportkit::PreviewWindow>(std::move(prepared));
        preview_->setObjectName(name_);
        // Page setup prepares the template again, its script from zero.
        preview_->setSourceReport(&report_);
        // Its commands are the module's handlers as well: a modal dialog of
        // one lets the host's events through, and nothing of the module may
        // go while one runs.
        preview_->setCommandRunner(
            [](const std::function<void()>& command) { vcl::guard(command); });
        // Export options and zoom are set when the window is created. A later showing replaces
        // just the pages and does not put these settings back to their starting values.
        preview_->pdfOptions() = OpcionesFrxPDFExport();
        preview_->xlsxOptions() = OpcionesFrxXLSXExport1();
        preview_->setZoomMode(reportkit::PreviewWindow::ZoomMode::Percent);
        preview_->setZoomPercent(100);
    } else {
        preview_->setPreparedReport(std::move(prepared));
    }
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

// Script -------------------------------------------------------------------------

void TPlantilla::ReiniciarScript() {
    // Assigning a fresh TEstadoScript clears the month sums and grand totals together. The
    // published variables live in the report, not in estado_, so they must be zeroed separately or
    // a second preparation would start with the last footer values of the first.
    estado_ = TEstadoScript();
    sumaTipo_ = 0.0;
    report_.setVariable(QStringLiteral("gDoTotMes"), rtl::Variant(0.0));
    for (std::size_t k = 0; k < 12; ++k)
        report_.setVariable(variableNeto(k), rtl::Variant(0.0));
    report_.setVariable(QStringLiteral("gDoNetMes"), rtl::Variant(0.0));
}

// Asks the handler first and falls back to the report's variable. The fallback tests for Empty
// alone, so a Null set by the handler counts as its answer and is returned.
rtl::Variant TPlantilla::Valor(const QString& name) const {
    rtl::Variant value;
    if (OnGetValue)
        OnGetValue(name, value);
    if (value.isEmpty())
        if (const rtl::Variant* declared = report_.variable(name))
            value = *declared;
    return value;
}

bool TPlantilla::EsIngreso() const {
    // The comparison is exact: "I" is income, and any other text, including lower case "i", is
    // treated as a deduction wherever this result is used.
    return Campo(QStringLiteral("TIP_CONC")).toString() == u"I";
}

void TPlantilla::SombrearFila() {
    fondo_->fill = report_.state().lineNumber % 2 == 1 ? grisFila : reportkit::noFill;
}

// Starts a type section: picks its title from the current row and clears the section total, which
// would otherwise carry over from the previous type.
void TPlantilla::GroupHeader2OnBeforePrint() {
    tipo_->text = EsIngreso() ? QStringLiteral("DEVENGADOS") : QStringLiteral("DEDUCCIONES");
    sumaTipo_ = 0.0;
}

void TPlantilla::MasterData1OnBeforePrint() {
    // The reference selects the target array once per row, so the twelve months of a row go to the
    // same side. A deduction row with 10 in month 1 and 5 in month 2 adds those to gDoArSumEgre[0]
    // and [1], and 15 to sumaTipo_.
    std::array<double, 12>& sumas = EsIngreso() ? estado_.gDoArSumIngr : estado_.gDoArSumEgre;
    for (int k = 1; k <= 12; ++k) {
        const double v = monto(Campo(CampoMes(k)));
        sumas[std::size_t(k - 1)] += v;
        sumaTipo_ += v;
    }
}

// Publishes the section total before the footer's cells are printed, so the gDoTotMes cell shows
// the sum of the rows since the last type header.
void TPlantilla::GroupFooter1OnBeforePrint() {
    totalTipoEtiqueta_->text =
        EsIngreso() ? QStringLiteral("TOTAL DEVENGADOS:") : QStringLiteral("TOTAL DEDUCCIONES:");
    report_.setVariable(QStringLiteral("gDoTotMes"), rtl::Variant(sumaTipo_));
}

// Computes the key's net line from the month sums that the rows left in estado_. The sign is
// dropped month by month before adding: income 500 and deductions 120 give 380 for that month, and
// the last column is the sum of the twelve figures shown.
void TPlantilla::GroupFooter2OnBeforePrint() {
    double total = 0.0;
    for (std::size_t k = 0; k < 12; ++k) {
        const double n = std::abs(estado_.gDoArSumIngr[k] - estado_.gDoArSumEgre[k]);
        report_.setVariable(variableNeto(k), rtl::Variant(n));
        total += n;
    }
    report_.setVariable(QStringLiteral("gDoNetMes"), rtl::Variant(total));
}

} // namespace Plantillas
