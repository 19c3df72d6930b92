// The layout's design: what it adds to and changes in the master's, and the
// binding of its handlers. Positions inside the amount rows are in pixels of
// the design (96 per inch), as the rows' columns are laid out.
#include "report/RNmVosel.h"

namespace RNmVosel {

using reportkit::Band;
using reportkit::BandKind;
using reportkit::HAlign;
using reportkit::TextObject;

namespace {

// A pixel of the design, millimetres.
constexpr double px = 25.4 / 96;

// The amount rows: code and name, twelve month cells, the total cell.
constexpr double kCodigoAncho = 25, kNombreIzq = 26, kNombreAncho = 108;
// Month column k starts at 134 + (k - 1) * 68 pixels: column 1 at 134, column 12 at 882, ending at
// 949. The total cell runs from 950 to 1017, the width that the employee frame and the rule of the
// net row also use, so a change here has to be carried to them.
constexpr double kMesIzq = 134, kMesPaso = 68, kMesAncho = 67, kTotalIzq = 950;
constexpr double kTituloAncho = kMesIzq; // a row title in place of code and name
// The quantity rows' narrower cells.
constexpr double kCantIzq = 286, kCantPaso = 56, kCantAncho = 53, kCantTotalIzq = 957;
constexpr double kFila = 13;  // height of an amount row
constexpr double kCelda = 12; // height of one of its cells

// The small font of the cells: 8 pixels high.
reportkit::Font fuenteCelda(bool negrita) {
    // The size is in points: 8 pixels * 72 / 96 gives 6 points.
    reportkit::Font f;
    f.family = QStringLiteral("Arial");
    f.size = 8 * 72.0 / 96;
    f.bold = negrita;
    return f;
}

// A cell of the layout: a label whose caption prints as it stands, at
// positions in pixels.
TextObject& celda(Band& banda, const QString& nombre, double izquierda, double arriba, double ancho,
                  double alto, const QString& texto, bool negrita = false,
                  HAlign alineacion = HAlign::Left) {
    // The four measures arrive in pixels and are turned into millimetres here; callers must not
    // multiply by px themselves. The returned reference lets a caller change what is set below.
    TextObject& t =
        banda.addText(nombre, izquierda * px, arriba * px, ancho * px, alto * px, texto);
    t.font = fuenteCelda(negrita);
    // Handlers put data such as employee and concept names into these cells; with expressions
    // allowed, a name could be evaluated instead of printed.
    t.allowExpressions = false;
    t.wordWrap = false;
    t.hAlign = alineacion;
    return t;
}

// Takes the height in pixels, while the band's own height field holds millimetres. A height of 0
// is used for bands that exist only for their grouping or their handler.
Band& banda(reportkit::Report& r, BandKind tipo, const QString& nombre, double alto) {
    Band& b = r.addBand(tipo, nombre);
    b.height = alto * px;
    return b;
}

// Sample caption of the amount cells, not a format mask: the handlers overwrite it with text
// already formatted by FormatoN.
const QString cStImporte = QStringLiteral("999,999,999,999.99");

} // namespace

// Works on the bands the master already has, then adds this layout's own, ties them together and
// binds the handlers. The order matters: a band must exist before its cells, the bands before
// their ties, and the cells before ubicarCeldas at the end. The handlers write through the
// pointers stored here, so nothing may print before this has run.
void TRptNmVosel::definirDiseno() {
    reportkit::PageSettings& pagina = QCKReporte.page;
    pagina.orientation = reportkit::Orientation::Landscape;
    // The rows are 1017 pixels wide, 269.1 mm; with these side margins the sheet has to be at
    // least 279.1 mm wide for the total column to fit.
    pagina.topMargin = pagina.bottomMargin = 10.0;
    pagina.leftMargin = pagina.rightMargin = 5.0;

    // Page header: the period under the description.
    const reportkit::Font periodo = Fuente(QStringLiteral("Times New Roman"), 8, true);
    QRLabel50 = &Etiqueta(*PageHeaderBand1, QStringLiteral("QRLabel50"), 21.2, 18.6, 6.0,
                          QStringLiteral("DE  "), periodo);
    QRLabel51 = &Etiqueta(*PageHeaderBand1, QStringLiteral("QRLabel51"), 27.5, 18.6, 30.0,
                          QStringLiteral("QRLabel51"), periodo);
    QRLabel52 = &Etiqueta(*PageHeaderBand1, QStringLiteral("QRLabel52"), 58.0, 18.6, 6.0,
                          QStringLiteral("AL   "), periodo);
    QRLabel53 = &Etiqueta(*PageHeaderBand1, QStringLiteral("QRLabel53"), 64.5, 18.6, 30.0,
                          QStringLiteral("QRLabel53"), periodo);

    // The column header keeps its two rules in 10 pixels; its captions lie
    // below that height and do not print.
    ColumnHeaderBand1->height = 10 * px;
    QRShpLineaInferior->top = 8 * px;
    for (TextObject* t : {QRLblACT_USUA, QRLblACT_HORA, QRLblACT_ESTA})
        t->visible = false;

    // Employee header block: three framed lines.
    QRBCabDet = &banda(QCKReporte, BandKind::GroupHeader, QStringLiteral("QRBCabDet"), 54);
    QRBCabDet->startNewPage = true;
    // The frame runs from 1 to 52 pixels inside the band's 54; the three lines of text start at 4,
    // 20 and 36 and are 14 high, so the last ends at 50.
    QRShape5 = &QRBCabDet->addRectangle(QStringLiteral("QRShape5"), 0, 1 * px, 1017 * px, 51 * px);
    QRShape5->penWidth = px;
    // Adds one bold text of the block and returns its address for the member. The value texts
    // start with their own names as captions, which QRBCabDetBeforePrint replaces before the block
    // prints.
    const auto dato = [this](const QString& nombre, double izquierda, double arriba, double ancho,
                             const QString& texto) {
        TextObject& t = celda(*QRBCabDet, nombre, izquierda, arriba, ancho, 14, texto, true);
        t.font.size = 7;
        return &t;
    };
    const auto rotulo = [&dato](const QString& nombre, double izquierda, double arriba,
                                const QString& texto) {
        return dato(nombre, izquierda, arriba, 80, texto);
    };
    QRLabel5 = rotulo(QStringLiteral("QRLabel5"), 6, 4, QStringLiteral("Empleado:"));
    QRLNomEmpl = dato(QStringLiteral("QRLNomEmpl"), 60, 4, 330, QStringLiteral("QRLNomEmpl"));
    QRLabel6 = rotulo(QStringLiteral("QRLabel6"), 400, 4, QStringLiteral("Identificación:"));
    QRLblcod_empl =
        dato(QStringLiteral("QRLblcod_empl"), 470, 4, 110, QStringLiteral("QRLblcod_empl"));
    QRLabel11 = rotulo(QStringLiteral("QRLabel11"), 600, 4, QStringLiteral("Basico:"));
    QRLabel18 = dato(QStringLiteral("QRLabel18"), 640, 4, 110, QStringLiteral("QRLabel18"));
    QRLabel8 = rotulo(QStringLiteral("QRLabel8"), 6, 20, QStringLiteral("Cargo:"));
    QRLabel13 = dato(QStringLiteral("QRLabel13"), 60, 20, 330, QStringLiteral("QRLabel13"));
    QRLabel10 = rotulo(QStringLiteral("QRLabel10"), 400, 20, QStringLiteral("C. Costos:"));
    QRLabel16 = dato(QStringLiteral("QRLabel16"), 470, 20, 290, QStringLiteral("QRLabel16"));
    // This caption and its value QRLabel20 show only when the company's IND_EMPR is 6;
    // QRBCabDetBeforePrint switches both together.
    QRLabel12 = rotulo(QStringLiteral("QRLabel12"), 780, 20, QStringLiteral("Dependencia:"));
    QRLabel20 = dato(QStringLiteral("QRLabel20"), 850, 20, 100, QStringLiteral("QRLabel20"));
    QRLabel24 = rotulo(QStringLiteral("QRLabel24"), 6, 36, QStringLiteral("Nro. Contrato:"));
    QRLabel31 = dato(QStringLiteral("QRLabel31"), 75, 36, 80, QStringLiteral("QRLabel31"));
    QRLabel33 = rotulo(QStringLiteral("QRLabel33"), 160, 36, QStringLiteral("Fecha Contrato:"));
    QRLabel34 = dato(QStringLiteral("QRLabel34"), 235, 36, 60, QStringLiteral("QRLabel34"));
    QRLabel32 = rotulo(QStringLiteral("QRLabel32"), 300, 36, QStringLiteral("Fecha Ingreso:"));
    QRLabel27 = dato(QStringLiteral("QRLabel27"), 370, 36, 60, QStringLiteral("QRLabel27"));
    QRLabel36 =
        rotulo(QStringLiteral("QRLabel36"), 435, 36, QStringLiteral("Indicador Actividad :"));
    QRLabel35 = dato(QStringLiteral("QRLabel35"), 530, 36, 15, QStringLiteral("QRLabel35"));
    QRLabel22 = rotulo(QStringLiteral("QRLabel22"), 550, 36, QStringLiteral("Fecha Novedad:"));
    QRLabel23 = dato(QStringLiteral("QRLabel23"), 625, 36, 60, QStringLiteral("QRLabel23"));
    QRLabel29 = rotulo(QStringLiteral("QRLabel29"), 700, 36, QStringLiteral("A.F.P.:"));
    QRLabel30 = dato(QStringLiteral("QRLabel30"), 740, 36, 270, QStringLiteral("QRLabel30"));

    // Month headings, each centred over its column, two lines.
    ChildBand7 = &banda(QCKReporte, BandKind::Child, QStringLiteral("ChildBand7"), 24);
    // Numbers are padded to two digits: QRLblMes01 to QRLblMes12. celda turns wrapping off, so a
    // heading in two lines needs the line break in its text.
    for (int k = 1; k <= 12; ++k) {
        TextObject& t =
            celda(*ChildBand7, QStringLiteral("QRLblMes%1").arg(k, 2, 10, QLatin1Char('0')),
                  kMesIzq + (k - 1) * kMesPaso, 2, kMesAncho, 21, QStringLiteral("ENERO 9?"), true,
                  HAlign::Center);
        // A period may have fewer than twelve months; hidden cells keep the sample caption off the
        // paper in columns that are not used.
        t.visible = false;
    }
    QRLabel25 = &celda(*ChildBand7, QStringLiteral("QRLabel25"), kTotalIzq, 2, kMesAncho, 21,
                       QStringLiteral("TOTALES"), true, HAlign::Center);

    QRCabConc = &banda(QCKReporte, BandKind::GroupHeader, QStringLiteral("QRCabConc"), kFila);
    // A change of type closes the group, which makes its footer QRBTotEmpl and the total rows
    // below it run. The rows therefore have to come ordered by type within the employee, and by
    // concept within the type.
    QRCabConc->condition = QStringLiteral("CdsReporte.TIP_CONC");
    QRLabel3 =
        &celda(*QRCabConc, QStringLiteral("QRLabel3"), 0, 1, kTituloAncho, kCelda, QString(), true);

    // This header never prints: it only marks where a concept begins. The concept's line is in the
    // footer QRBTotConcepto, because its amounts are known only after the last row of the concept.
    QRGroup1 = &banda(QCKReporte, BandKind::GroupHeader, QStringLiteral("QRGroup1"), 0);
    QRGroup1->condition = QStringLiteral("CdsReporte.cod_conc");

    // One amount row: its month cells "<prefijo>01" or "<prefijo>1" to 12 and
    // its total cell; the cells of the listed rows start hidden until the
    // start of printing shows the period's columns.
    const auto celdasImporte = [](Band& b, const QString& prefijo, bool dosDigitos, bool ocultas,
                                  const QString& total) {
        // With prefix QRLblTot and two digits the names run from QRLblTot01 to QRLblTot12; with
        // QRLAporte1_ and no padding, from QRLAporte1_1 to QRLAporte1_12. The references to the
        // month cells are dropped, so the name is what identifies a cell afterwards and must stay
        // in step with whatever looks it up.
        for (int k = 1; k <= 12; ++k) {
            const QString numero = dosDigitos ? QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'))
                                              : QString::number(k);
            TextObject& t = celda(b, prefijo + numero, kMesIzq + (k - 1) * kMesPaso, 1, kMesAncho,
                                  kCelda, cStImporte, false, HAlign::Right);
            t.visible = !ocultas;
        }
        return &celda(b, total, kTotalIzq, 1, kMesAncho, kCelda, cStImporte, false, HAlign::Right);
    };

    QRBTotConcepto =
        &banda(QCKReporte, BandKind::GroupFooter, QStringLiteral("QRBTotConcepto"), kFila);
    // A concept name of up to 30 characters can need a second line in 108 pixels. Wrapping and
    // growing must be on in the label, and growing in the band too, or the second line would be
    // cut off.
    QRBTotConcepto->canGrow = true;
    QRLabel38 = &celda(*QRBTotConcepto, QStringLiteral("QRLabel38"), 0, 1, kCodigoAncho, kCelda,
                       QStringLiteral("QRLabel38"), false, HAlign::Right);
    QRLabel7 = &celda(*QRBTotConcepto, QStringLiteral("QRLabel7"), kNombreIzq, 1, kNombreAncho,
                      kCelda, QStringLiteral("QRLabel7"));
    QRLabel7->wordWrap = true;
    QRLabel7->canGrow = true;
    QRLblTotal = celdasImporte(*QRBTotConcepto, QStringLiteral("QRLblTot"), true, true,
                               QStringLiteral("QRLblTotal"));

    // A band without height: its handler works out the amounts that the child bands after it show.
    QRBTotEmpl = &banda(QCKReporte, BandKind::GroupFooter, QStringLiteral("QRBTotEmpl"), 0);

    // Builds one total row and hands back three things: the band as the result, the title and the
    // total cell through the reference parameters, so that the caller's members are set in the
    // same call.
    const auto filaTotal = [&](const QString& nombreBanda, const QString& nombreTitulo,
                               const QString& titulo, const QString& prefijo, bool dosDigitos,
                               bool ocultas, const QString& total, TextObject*& pTitulo,
                               TextObject*& pTotal) {
        Band& b = banda(QCKReporte, BandKind::Child, nombreBanda, kFila);
        pTitulo = &celda(b, nombreTitulo, 0, 1, kTituloAncho, kCelda, titulo, true);
        pTotal = celdasImporte(b, prefijo, dosDigitos, ocultas, total);
        return &b;
    };
    ChildBand1 = filaTotal(QStringLiteral("ChildBand1"), QStringLiteral("QRLabel9"),
                           QStringLiteral("TOTAL DEVENGADOS "), QStringLiteral("QRLblDev"), true,
                           true, QStringLiteral("QRLblDevTt"), QRLabel9, QRLblDevTt);
    ChildBand2 = filaTotal(QStringLiteral("ChildBand2"), QStringLiteral("QRLabel19"),
                           QStringLiteral("TOTAL DEDUCCIONES "), QStringLiteral("QRLblDed"), true,
                           true, QStringLiteral("QRLblDedTt"), QRLabel19, QRLblDedTt);
    ChildBand4 = filaTotal(QStringLiteral("ChildBand4"), QStringLiteral("QRLabel4"),
                           QStringLiteral("TOTAL APORTES"), QStringLiteral("QRLAporte1_"), false,
                           false, QStringLiteral("QRLblApoTt"), QRLabel4, QRLblApoTt);
    ChildBand6 = &banda(QCKReporte, BandKind::Child, QStringLiteral("ChildBand6"), 0);

    // Net to pay: a rule, then the row.
    QRBand1 = &banda(QCKReporte, BandKind::GroupFooter, QStringLiteral("QRBand1"), 17);
    // The rule lies at pixel 1 and the cells run from 4 to 16, inside the band's 17; this is why
    // they start at 4 instead of 1 as in the other amount rows.
    QRShape1 = &QRBand1->addLine(QStringLiteral("QRShape1"), 0, 1 * px, 1017 * px, 0);
    QRShape1->penWidth = px;
    QRLabel21 = &celda(*QRBand1, QStringLiteral("QRLabel21"), 0, 4, kTituloAncho, kCelda,
                       QStringLiteral("NETO A PAGAR"), true);
    for (int k = 1; k <= 12; ++k) {
        TextObject& t = celda(
            *QRBand1, QStringLiteral("QRLblNet%1").arg(k, 2, 10, QLatin1Char('0')),
            kMesIzq + (k - 1) * kMesPaso, 4, kMesAncho, kCelda, cStImporte, false, HAlign::Right);
        t.visible = false;
    }
    QRLblNetTt = &celda(*QRBand1, QStringLiteral("QRLblNetTt"), kTotalIzq, 4, kMesAncho, kCelda,
                        cStImporte, false, HAlign::Right);

    // Salary row: each caption over its value.
    ChildBand5 = &banda(QCKReporte, BandKind::Child, QStringLiteral("ChildBand5"), 28);
    QRLabel1 = &celda(*ChildBand5, QStringLiteral("QRLabel1"), 0, 2, 60, kCelda,
                      QStringLiteral("Vigencia"), true);
    QRLblVige = &celda(*ChildBand5, QStringLiteral("QRLblVige"), 0, 14, 60, kCelda,
                       QStringLiteral("QRLblVige"));
    QRLabel2 = &celda(*ChildBand5, QStringLiteral("QRLabel2"), 70, 2, 100, kCelda,
                      QStringLiteral("Sueldo"), true);
    QRLblSuel = &celda(*ChildBand5, QStringLiteral("QRLblSuel"), 70, 14, 100, kCelda,
                       QStringLiteral("QRLblSuel"));

    // Quantities: a title and three rows of narrower cells.
    ChildBand3 = &banda(QCKReporte, BandKind::Child, QStringLiteral("ChildBand3"), 60);
    QRLabel28 = &celda(*ChildBand3, QStringLiteral("QRLabel28"), 0, 2, kTituloAncho, kCelda,
                       QStringLiteral("VARIABLES"), true);
    // The title cell is 280 pixels wide. Month cell k starts at 286 + (k - 1) * 56, so the twelfth
    // is at 902 and ends at 955, before the total at 957. The last row, at 44, ends at 56 of the
    // band's 60. These cells are not hidden, as ChildBand3BeforePrint blanks all twelve before it
    // fills the period's.
    const auto filaCantidad = [this](double arriba, const QString& nombreTitulo,
                                     const QString& titulo, const QString& prefijo,
                                     const QString& total, TextObject*& pTotal) {
        TextObject* t =
            &celda(*ChildBand3, nombreTitulo, 0, arriba, kCantIzq - 6, kCelda, titulo, true);
        for (int k = 1; k <= 12; ++k)
            celda(*ChildBand3, prefijo + QString::number(k), kCantIzq + (k - 1) * kCantPaso, arriba,
                  kCantAncho, kCelda, QStringLiteral("999,999.99"), false, HAlign::Right);
        pTotal = &celda(*ChildBand3, total, kCantTotalIzq, arriba, kCantAncho, kCelda,
                        QStringLiteral("999,999.99"), false, HAlign::Right);
        return t;
    };
    QRLabel26 = filaCantidad(16, QStringLiteral("QRLabel26"), QStringLiteral("DIAS TRABAJADOS"),
                             QStringLiteral("QRLDiasT"), QStringLiteral("QRLblDiaTt"), QRLblDiaTt);
    QRLabel41 =
        filaCantidad(30, QStringLiteral("QRLabel41"), QStringLiteral("DIAS DE GRATIFICACION"),
                     QStringLiteral("QRLDiasP"), QStringLiteral("QRLblGraTt"), QRLblGraTt);
    QRLabel59 = filaCantidad(44, QStringLiteral("QRLabel59"), QStringLiteral("MINUTOS TARDANZAS"),
                             QStringLiteral("QRLMinT"), QStringLiteral("QRLblTarTt"), QRLblTarTt);

    // Summary: the grand totals below the master's detail count, then the
    // signature text.
    SmmBndResumen->height = 40.0;
    const reportkit::Font totales = Fuente(QStringLiteral("Arial"), 8, true);
    // The caption runs from 10 to 80 mm and the right-aligned value from 80 to 125. Both are built
    // with addText directly, so the settings celda gives have to be repeated here.
    const auto total = [&](const QString& nombre, double arriba, const QString& texto,
                           const QString& nombreValor, TextObject*& pValor) {
        TextObject* t =
            &SmmBndResumen->addText(nombre, 10.0, arriba, 70.0, AltoLinea(totales), texto);
        t->font = totales;
        t->allowExpressions = false;
        t->wordWrap = false;
        pValor = &SmmBndResumen->addText(nombreValor, 80.0, arriba, 45.0, AltoLinea(totales),
                                         cStImporte);
        pValor->font = totales;
        pValor->allowExpressions = false;
        pValor->wordWrap = false;
        pValor->hAlign = HAlign::Right;
        return t;
    };
    QRLabel14 =
        total(QStringLiteral("QRLabel14"), 10.0, QStringLiteral("TOTAL GENERAL DEVENGADOS ......."),
              QStringLiteral("QRLTotalIngresos"), QRLTotalIngresos);
    QRLabel15 =
        total(QStringLiteral("QRLabel15"), 15.0, QStringLiteral("TOTAL GENERAL DEDUCCIONES......."),
              QStringLiteral("QRLTotalEgresos"), QRLTotalEgresos);
    QRLabel17 =
        total(QStringLiteral("QRLabel17"), 20.0, QStringLiteral("TOTAL  NOMINA   ................"),
              QStringLiteral("QRLTotalNomina"), QRLTotalNomina);
    QRRchTxtFirmas =
        &SmmBndResumen->addRichText(QStringLiteral("QRRchTxtFirmas"), 10.0, 27.0, 200.0, 10.0);

    // The bands' ties and the handlers.
    QRBCabDet->footer = QRBand1;
    QRBCabDet->child = ChildBand7;
    // QRBTotEmpl closes a type and QRBand1 closes an employee, whatever their names suggest. From
    // the outside in, the groups are employee, type and concept.
    QRCabConc->footer = QRBTotEmpl;
    QRGroup1->footer = QRBTotConcepto;
    // A child band follows its parent, so this chain gives the order of the total rows after a
    // type: income, deductions, contributions. Their handlers let through only the row of the type
    // just closed.
    QRBTotEmpl->child = ChildBand1;
    ChildBand1->child = ChildBand2;
    ChildBand2->child = ChildBand4;
    ChildBand4->child = ChildBand6;
    QRBand1->child = ChildBand5;
    ChildBand5->child = ChildBand3;

    // Fits a member function to the band's callback. The lambda keeps this and a copy of the
    // member pointer, so the layout object has to live as long as its bands can print. Assigning
    // replaces whatever callback the band had, which matters for DetailBand1 and SmmBndResumen, as
    // this function does not create them.
    const auto enlazar = [this](Band* b, void (TRptNmVosel::*handler)(Band&, bool&)) {
        b->beforePrint = [this, handler](Band& sender, bool& print) {
            (this->*handler)(sender, print);
        };
    };
    enlazar(QRBCabDet, &TRptNmVosel::QRBCabDetBeforePrint);
    enlazar(ChildBand7, &TRptNmVosel::ChildBand7BeforePrint);
    enlazar(QRCabConc, &TRptNmVosel::QRCabConcBeforePrint);
    enlazar(QRGroup1, &TRptNmVosel::QRGroup1BeforePrint);
    enlazar(DetailBand1, &TRptNmVosel::DetailBand1BeforePrint);
    enlazar(QRBTotConcepto, &TRptNmVosel::QRBTotConceptoBeforePrint);
    enlazar(QRBTotEmpl, &TRptNmVosel::QRBTotEmplBeforePrint);
    enlazar(ChildBand1, &TRptNmVosel::ChildBand1BeforePrint);
    enlazar(ChildBand2, &TRptNmVosel::ChildBand2BeforePrint);
    enlazar(ChildBand4, &TRptNmVosel::ChildBand4BeforePrint);
    enlazar(ChildBand6, &TRptNmVosel::ChildBand6BeforePrint);
    enlazar(QRBand1, &TRptNmVosel::QRBand1BeforePrint);
    enlazar(ChildBand5, &TRptNmVosel::ChildBand5BeforePrint);
    enlazar(ChildBand3, &TRptNmVosel::ChildBand3BeforePrint);
    enlazar(SmmBndResumen, &TRptNmVosel::SmmBndResumenBeforePrint);
    // The report's callback takes the Report instead of a Band, so enlazar does not fit it.
    QCKReporte.beforePrint = [this](reportkit::Report& r, bool& print) {
        QCKReporteBeforePrint(r, print);
    };
    ubicarCeldas();
}

} // namespace RNmVosel
