/*
 * Builds the bands of one report in the constructor and fills in, while it prints, what depends on
 * the data. Drawing code sets positions, texts and expressions once; the three handlers then
 * change only visibility, text, report variables and the signature document. Money passes through
 * estado_: the month sums of a finished group move into the two grand totals at the next employee
 * header, or at the summary for the last group, and reach the printed expressions only when
 * PublicarTotales copies them into report variables. ReiniciarScript has to run before another
 * print so that totals and signatures of the previous one do not show.
 */
#include "report/templates/PlantillaEstandar.h"

#include "report/templates/Marco.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"

#include <QFileInfo>

namespace Plantillas {

using reportkit::Band;
using reportkit::BandKind;
using reportkit::HAlign;
using reportkit::TextObject;

namespace {

// Type title 39 mm wide; month headings 17 x 6 mm, 13 mm down the employee header.
const TPlantilla::TMedidas medidas{.anchoTipo = 39, .topMeses = 13, .altoMes = 6};

// The logo takes the left 39 mm and the texts start to its right. The company name ends at 39 +
// 187 = 226 mm, just before the page number, which runs from 226.1 to 260.1 mm.
const TPlantilla::TEncabezadoPagina encabezado{
    .logo = {.left = 0, .top = 0, .width = 39, .height = 25},
    .empresa = {.left = 39, .top = 3, .width = 187, .height = 5},
    .nit = {.left = 124.1, .top = 8, .width = 51, .height = 4},
    .titulos = {.left = 39, .top = 12, .width = 136, .height = 4},
    .pagina = {.left = 226.1, .top = 8, .width = 34, .height = 4},
    .textoTitulo = QStringLiteral("NÓMINA - Reporte Acumulado"),
    .negritaPagina = true,
};

// The employee block: lines of 4 mm, 8 pt.
constexpr double altoLinea = 4;
constexpr TFuente letraBloque{.size = 8};
// The summary's labels and amounts, 8 pt bold.
constexpr TFuente letraResumen{.size = 8, .bold = true};

// Shared by the date cells and by the leaving date built by hand in GroupHeader1OnBeforePrint, so
// both look alike on the same line.
const QString fechaCorta = QStringLiteral("dd/mm/yyyy");

// An empty or null value counts as false and is never converted.
bool verdadero(const rtl::Variant& v) {
    return !v.isEmptyOrNull() && v.toBool();
}

// The tags take effect only in a text with htmlTags set, as linea does for the employee block. The
// caption is inserted as it stands, without escaping.
QString negrita(const QString& caption) {
    return QStringLiteral("<b>") + caption + QStringLiteral("</b>");
}

} // namespace

// Ends in a colon and a space because the reason is appended directly.
QString TPlantillaEstandar::MensajeFirmasIlegibles() {
    return QStringLiteral("No se pudieron incluir las firmas: ");
}

// The lambdas set here and in the helpers capture `this`, so the object must stay at its address
// for as long as the report can print.
TPlantillaEstandar::TPlantillaEstandar(const Agrupamientos::TAgrupamiento& agrupamiento,
                                       TDataSetLink& datos, TDataSetLink& empresa)
    : TPlantilla(agrupamiento, datos, empresa) {
    AgregarEncabezadoPagina(encabezado);
    AgregarEncabezadoEmpleado();
    // Fills the type column of an amounts row: the code takes 0 to 7 mm and the name 7 to 39 mm,
    // which is anchoTipo. A change of that width has to be matched here.
    AgregarSecciones(medidas, [this](Band& fila) {
        TextObject& codigo = Texto(fila, QStringLiteral("MmoCodConc"), {.width = 7, .height = 3},
                                   Celda(QStringLiteral("COD_CONC")), {.size = 6});
        // A long code gets smaller letters instead of a second line, while a long name next to it
        // makes the row taller.
        codigo.wordWrap = false;
        codigo.shrinkToFit = true;
        Texto(fila, QStringLiteral("MmoNomConc"), {.left = 7, .width = 32, .height = 3},
              Celda(QStringLiteral("NOM_CONC")), {.size = 6})
            .canGrow = true;
    });
    AgregarResumen();
    AgregarPiePagina();
    Terminar(true);
}

// Lays out three lines whose cells each add up to 260 mm, inside a frame of 260.4 mm: 124 + 68 +
// 68, then 124 + 136, then 39 + 34 + 34 + 34 + 51 + 68. Widening a cell means moving the ones to
// its right.
void TPlantillaEstandar::AgregarEncabezadoEmpleado() {
    Band& b = report_.addBand(BandKind::GroupHeader, QStringLiteral("GroupHeader1"));
    // Three lines of 4 mm, a gap of 1 mm and month headings of 6 mm from 13 mm down: 13 + 6 = 19.
    b.height = 19;
    b.canGrow = true;
    b.startNewPage = true;
    b.groupKey = [this] {
        return ClaveGrupo();
    };
    // The outline entry joins the two texts as they stand.
    b.outlineText = Celda(QStringLiteral("COD_EMPL")) + Celda(QStringLiteral("NRO_CONT"));
    // When a line of the block grows, the lines below it and the heading row
    // move down, and the frame's bottom with them.
    b.addRectangle(QStringLiteral("RctEmpleado"), 0, 0, 260.4, 12).encloses = true;

    // Each line of the block is a row of cells. Names wrap inside their cell
    // and the row grows; codes, amounts and dates stay on one line, in a
    // smaller size when they do not fit.
    enum class Ajuste { Envuelve, UnaLinea };
    // Rows count from 1, so row 3 starts at 4 * (3 - 1) = 8 mm. The reference returned lets the
    // caller add a display format or keep the address for the print handlers.
    auto linea = [&](const QString& name, int row, double left, double width, const QString& text,
                     Ajuste ajuste) -> TextObject& {
        TextObject& t =
            Texto(b, name,
                  {.left = left, .top = altoLinea * (row - 1), .width = width, .height = altoLinea},
                  text, letraBloque);
        t.htmlTags = true;
        t.canGrow = true;
        t.row = row;
        t.shrinkToFit = ajuste == Ajuste::UnaLinea;
        return t;
    };
    const QString blanco(1, u' ');
    linea(QStringLiteral("MmoEmpleado"), 1, 0, 124,
          negrita(QStringLiteral("EMPLEADO:")) + blanco + SinRelleno(QStringLiteral("NOM_EMPL")) +
              blanco + SinRelleno(QStringLiteral("APE_EMPL")),
          Ajuste::Envuelve);
    linea(QStringLiteral("MmoIdentificacion"), 1, 124, 68,
          negrita(QStringLiteral("IDENTIFICACIÓN:")) + blanco + Celda(QStringLiteral("COD_EMPL")),
          Ajuste::UnaLinea);
    linea(QStringLiteral("MmoBasico"), 1, 192, 68,
          negrita(QStringLiteral("BÁSICO:")) + blanco + Celda(QStringLiteral("SUE_BASI")),
          Ajuste::UnaLinea)
        .displayFormat = reportkit::DisplayFormat::formatFloat(QStringLiteral("#,##.00"));

    // Kept because GroupHeader1OnBeforePrint switches its visibility for each group. The report
    // owns the object; the pointer only refers to it.
    memo25_ = &linea(QStringLiteral("Memo25"), 2, 0, 124,
                     negrita(QStringLiteral("CARGO:")) + QString(8, u' ') +
                         Celda(QStringLiteral("NOM_CARG")),
                     Ajuste::Envuelve);
    linea(QStringLiteral("MmoCentroCostos"), 2, 124, 136,
          negrita(QStringLiteral("C. COSTOS:")) + QString(10, u' ') +
              Celda(QStringLiteral("NOM_CCOS")),
          Ajuste::Envuelve);

    auto fecha = [&](const QString& name, double left, const QString& caption,
                     const QString& field) {
        linea(name, 3, left, 34, negrita(caption) + blanco + Celda(field), Ajuste::UnaLinea)
            .displayFormat = reportkit::DisplayFormat::formatDateTime(fechaCorta);
    };
    linea(QStringLiteral("MmoContrato"), 3, 0, 39,
          negrita(QStringLiteral("Nro. Contrato:")) + blanco +
              SinRelleno(QStringLiteral("NRO_CONT")),
          Ajuste::UnaLinea);
    fecha(QStringLiteral("MmoFecContrato"), 39, QStringLiteral("Fec Contrato:"),
          QStringLiteral("FEC_CONT"));
    fecha(QStringLiteral("MmoFecIngreso"), 73, QStringLiteral("Fec Ingreso:"),
          QStringLiteral("FEC_INGR"));
    linea(QStringLiteral("MmoIndActividad"), 3, 107, 34,
          negrita(QStringLiteral("Ind. Actividad:")) + blanco + Celda(QStringLiteral("IND_ACTI")),
          Ajuste::UnaLinea);
    // Holds just the caption until GroupHeader1OnBeforePrint writes the whole text anew for each
    // group.
    memo32_ = &linea(QStringLiteral("Memo32"), 3, 141, 51,
                     negrita(QStringLiteral("Fec Novedad:")) + blanco, Ajuste::UnaLinea);
    // The handler supplies finished text, which is to be printed literally and not searched for
    // bracketed expressions.
    memo32_->allowExpressions = false;
    linea(QStringLiteral("MmoAfp"), 3, 192, 68,
          negrita(QStringLiteral("AFP:")) + blanco + Celda(QStringLiteral("NOM_ENTI")),
          Ajuste::Envuelve);

    AgregarEncabezados(b, medidas);
}

// Pairs fixed labels with bracketed expressions over the variables that PublicarTotales sets. The
// net line is computed by the expression, so no third total has to be kept in step.
void TPlantillaEstandar::AgregarResumen() {
    Band& b = report_.addBand(BandKind::Summary, QStringLiteral("ReportSummary1"));
    b.height = 12.7;
    b.startNewPage = true;
    // The last line starts at 8.5 mm and is 4.2 mm high, which ends exactly at the band's 12.7 mm.
    // A further line needs a taller band.
    const struct {
        const char16_t* etiqueta;
        const char16_t* valor;
        double top;
    } lineas[] = {
        {u"TOTAL GENERAL DEVENGADOS ............", u"[gDoTotIngr]", 0},
        {u"TOTAL GENERAL DEDUCCIONES ...........", u"[gDoTotEgre]", 4.2},
        {u"TOTAL NOMINA .........................................", u"[gDoTotIngr - gDoTotEgre]",
         8.5},
    };
    int n = 0;
    for (const auto& l : lineas) {
        ++n;
        Texto(b, QStringLiteral("MmoTotGen%1").arg(n),
              {.left = 3.2, .top = l.top, .width = 58.2, .height = 4.2},
              QString::fromUtf16(l.etiqueta), letraResumen)
            .allowExpressions = false;
        TextObject& v = Texto(b, QStringLiteral("MmoValGen%1").arg(n),
                              {.left = 68.8, .top = l.top, .width = 30.7, .height = 4.2},
                              QString::fromUtf16(l.valor), letraResumen);
        v.hAlign = HAlign::Right;
        v.wordWrap = false;
        v.shrinkToFit = true;
        v.displayFormat = reportkit::DisplayFormat::format(QStringLiteral("%2.2n"));
    }
    // The totals must be published before the value texts are evaluated, or the last group would
    // be absent from them.
    b.beforePrint = [this](Band&, bool&) {
        ReportSummary1OnBeforePrint();
    };

    // The signatures have a band of their own, chained to the summary, so that a long document can
    // grow without moving the total lines.
    Band& firmas = report_.addBand(BandKind::Child, QStringLiteral("Child1"));
    firmas.height = 5.3;
    firmas.canGrow = true;
    b.child = &firmas;
    richFirmas_ = &firmas.addRichText(QStringLiteral("RichFirmas"), 3.2, 0, 236, 5.3);
    richFirmas_->font.family = QStringLiteral("Tahoma");
    richFirmas_->font.size = 8;
    richFirmas_->font.color = qRgb(0, 0, 0);
    richFirmas_->canGrow = true;
    firmas.beforePrint = [this](Band&, bool&) {
        Child1OnBeforePrint();
    };
}

void TPlantillaEstandar::AgregarPiePagina() {
    Band& b = report_.addBand(BandKind::PageFooter, QStringLiteral("PageFooter1"));
    b.height = 4;
    Texto(b, QStringLiteral("MmoPrograma"), CajaPie(10.8, 45.2),
          QStringLiteral("QueltA: [gStNomProg]"), LetraPie)
        .hAlign = HAlign::Right;
    Texto(b, QStringLiteral("MmoUsuario"), CajaPie(73.1, 51),
          QStringLiteral("Usuario: [gStCodUsua]"), LetraPie);
    Texto(b, QStringLiteral("MmoQuelta"), CajaPie(141.1, 51), QStringLiteral("Quelta by Tirena"),
          LetraPie);
    Texto(b, QStringLiteral("MmoMarca"), CajaPie(192.1, 34), QStringLiteral("Brisvane"),
          {.size = 8, .italic = true});
}

// Both fields are turned into text first, so that values of different types join into one
// comparable key.
rtl::Variant TPlantillaEstandar::ClaveGrupo() const {
    // The two values apart, so that employee 1 with contract "23" and
    // employee 12 with contract "3" stay two groups.
    return rtl::Variant(Campo(QStringLiteral("COD_EMPL")).toString() + QChar(0x1F) +
                        Campo(QStringLiteral("NRO_CONT")).toString());
}

// The base class goes first, so the totals published are the ones it leaves. Clearing the
// signatures matters when the next run names no file: Child1OnBeforePrint then returns without
// touching the document.
void TPlantillaEstandar::ReiniciarScript() {
    TPlantilla::ReiniciarScript();
    richFirmas_->setDocument(reportkit::RichDocument());
    PublicarTotales();
}

// With month sums of 1000 and 1200 for one group and 900 for the next, gDoTotIngr goes from 0 to
// 2200 and then to 3100.
void TPlantillaEstandar::AcumularTotales() {
    for (std::size_t k = 0; k < 12; ++k) {
        estado_.gDoTotIngr += estado_.gDoArSumIngr[k];
        estado_.gDoTotEgre += estado_.gDoArSumEgre[k];
    }
    // Emptying the sums makes a repeated call harmless: it adds zeros instead of counting the
    // group twice.
    estado_.gDoArSumIngr.fill(0.0);
    estado_.gDoArSumEgre.fill(0.0);
}

// The variables are copies, so a later change of estado_ stays invisible to the expressions until
// this runs again. The group header does not call it because the totals appear only in the
// summary.
void TPlantillaEstandar::PublicarTotales() {
    report_.setVariable(QStringLiteral("gDoTotIngr"), rtl::Variant(estado_.gDoTotIngr));
    report_.setVariable(QStringLiteral("gDoTotEgre"), rtl::Variant(estado_.gDoTotEgre));
}

// Runs when a new group begins, at which point the month sums still belong to the group before it.
void TPlantillaEstandar::GroupHeader1OnBeforePrint() {
    memo25_->visible = !verdadero(Valor(QStringLiteral("gBoIncCarg")));
    AcumularTotales();
    // The text is built from the caption each time, so the date of the previous employee cannot
    // remain.
    QString novedad = negrita(QStringLiteral("Fec Novedad:")) + u' ';
    const rtl::Variant deja = Campo(QStringLiteral("FEC_DEJA"));
    // A leaving date only for an inactive contract; without a date the
    // caption stands alone rather than showing day zero of the calendar.
    if (Campo(QStringLiteral("IND_ACTI")).toString() == u"I" && !deja.isEmptyOrNull())
        novedad += rtl::FormatDateTime(fechaCorta, deja.toDateTime());
    memo32_->text = novedad;
}

// No employee header follows the last group, so its sums are added here. Publishing has to come
// second, to include them.
void TPlantillaEstandar::ReportSummary1OnBeforePrint() {
    AcumularTotales();
    PublicarTotales();
}

// An empty path leaves the place blank. A missing "firmas.rtf" prints in bold: No se pudieron
// incluir las firmas: no se puede leer el archivo "firmas.rtf".
void TPlantillaEstandar::Child1OnBeforePrint() {
    const QString archivo = Valor(QStringLiteral("gStDirFirm")).toString();
    if (archivo.isEmpty())
        return;
    // The report still shows; the signatures' place says why they are missing.
    QString motivo;
    // Checked beforehand so that a missing file, a folder or a file without read permission gets a
    // message naming the path; faults in the content come from the loader instead.
    const QFileInfo info(archivo);
    if (!info.isFile() || !info.isReadable()) {
        motivo = QStringLiteral("no se puede leer el archivo \"%1\".").arg(archivo);
    } else {
        try {
            richFirmas_->loadFromFile(archivo);
            return;
        } catch (const rtl::Exception& e) {
            // Only rtl::Exception becomes a printed reason; an exception of another type leaves
            // the handler.
            motivo = e.message();
        }
    }
    // Reached only after a failure. The message replaces the whole document, including anything a
    // failed load may have put there.
    reportkit::RichRun run;
    run.text = MensajeFirmasIlegibles() + motivo;
    run.bold = true;
    reportkit::RichParagraph p;
    p.runs.push_back(std::move(run));
    reportkit::RichDocument doc;
    doc.paragraphs.push_back(std::move(p));
    richFirmas_->setDocument(std::move(doc));
}

} // namespace Plantillas
