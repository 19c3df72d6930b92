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
// Month k starts at 134 + (k - 1) * 68: column 1 at 134, column 12 at 882. A width of 67 leaves
// one pixel between columns; column 12 ends at 949, just before the total cell at 950, which ends
// at 1017. Changing one of these numbers means checking the others.
constexpr double kMesIzq = 134, kMesPaso = 68, kMesAncho = 67, kTotalIzq = 950;
constexpr double kTituloAncho = kMesIzq; // a row title in place of code and name
// The quantity rows' narrower cells.
constexpr double kCantIzq = 286, kCantPaso = 56, kCantAncho = 53, kCantTotalIzq = 957;
// Cells sit one pixel below the band's top, so 1 + 12 fills the 13 exactly.
constexpr double kFila = 13;  // height of an amount row
constexpr double kCelda = 12; // height of one of its cells

// The small font of the cells: 8 pixels high.
reportkit::Font fuenteCelda(bool negrita) {
    // The size is in points: 8 pixels at 96 per inch are 8 * 72 / 96 = 6 points.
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
    // Pixels become millimetres only here, so callers pass plain pixel numbers and must not
    // multiply by px themselves. The reference returned lets them adjust the new label afterwards.
    TextObject& t =
        banda.addText(nombre, izquierda * px, arriba * px, ancho * px, alto * px, texto);
    t.font = fuenteCelda(negrita);
    t.allowExpressions = false;
    t.wordWrap = false;
    t.hAlign = alineacion;
    return t;
}

// An amount, quantity or code: one line, smaller when it is wider than its
// cell, never over the next cell.
TextObject& importe(TextObject& t) {
    t.shrinkToFit = true;
    return t;
}

// The height is given in pixels too; heights set directly on a band, as for the summary, are in
// millimetres.
Band& banda(reportkit::Report& r, BandKind tipo, const QString& nombre, double alto) {
    Band& b = r.addBand(tipo, nombre);
    b.height = alto * px;
    return b;
}

const QString cStImporte = QStringLiteral("999,999,999,999.99");

} // namespace

// Fills the element pointers of the class, which have no initial value, so it must run before a
// handler or other method uses one of them. The master's own bands must already exist. The order
// inside matters as well: bands first, then their ties and handlers, and the label arrays last.
void TRptNmVosel::definirDiseno() {
    reportkit::PageSettings& pagina = QCKReporte.page;
    // The rows are 1017 pixels wide, about 269.1 mm. With 5 mm margins on both sides, the sheet
    // must be at least about 279.1 mm wide to hold them.
    pagina.orientation = reportkit::Orientation::Landscape;
    pagina.topMargin = pagina.bottomMargin = 10.0;
    pagina.leftMargin = pagina.rightMargin = 5.0;

    // Page header: the period under the description.
    const reportkit::Font periodo = Fuente(QStringLiteral("Times New Roman"), 8, true);
    // These four positions are not scaled by px, unlike those of the rows. Each label ends shortly
    // before the next begins: 21.2 + 6.0 = 27.2 against 27.5, and 27.5 + 30.0 = 57.5 against 58.0.
    // The two date labels carry their own names as captions until the start of printing writes the
    // period.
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

    // Employee header block: three framed lines. Each line is a row of
    // cells: a caption's cell ends where its value's begins; names wrap and
    // the row grows, moving the lines below and the frame's bottom down;
    // codes, amounts and dates stay on one line, smaller when they do not fit.
    QRBCabDet = &banda(QCKReporte, BandKind::GroupHeader, QStringLiteral("QRBCabDet"), 54);
    QRBCabDet->startNewPage = true;
    QRBCabDet->canGrow = true;
    QRShape5 = &QRBCabDet->addRectangle(QStringLiteral("QRShape5"), 0, 1 * px, 1017 * px, 51 * px);
    QRShape5->penWidth = px;
    QRShape5->encloses = true;
    enum class Ajuste { Envuelve, UnaLinea };
    const auto dato = [this](const QString& nombre, int linea, double izquierda, double ancho,
                             const QString& texto, Ajuste ajuste) {
        TextObject& t =
            celda(*QRBCabDet, nombre, izquierda, 4 + 16 * (linea - 1), ancho, 14, texto, true);
        // Overrides the 6 points set by celda; this block is the one place where its labels are
        // larger.
        t.font.size = 7;
        t.row = linea;
        t.shrinkToFit = ajuste == Ajuste::UnaLinea;
        t.wordWrap = t.canGrow = ajuste == Ajuste::Envuelve;
        return &t;
    };
    // The captions and values of the three lines, positions in pixels.
    const struct {
        // Address of the class's pointer, not of a label: the labels do not exist yet when the
        // table is built, and the loop below stores them through it.
        TextObject** rotulo;
        const char16_t* nombreRotulo;
        double izquierda;
        const char16_t* texto;
        TextObject** valor;
        const char16_t* nombreValor;
        // No caption width is listed, since it is the distance to the value: "Empleado:" gets 60 -
        // 6 = 54 pixels. Moving a value therefore also resizes its caption. The value's left edge
        // plus its width must stay before the next caption, as 60 + 330 = 390 does before 400.
        double izquierdaValor, anchoValor;
        int linea;
        Ajuste ajuste;
    } pares[] = {
        {&QRLabel5, u"QRLabel5", 6, u"Empleado:", &QRLNomEmpl, u"QRLNomEmpl", 60, 330, 1,
         Ajuste::Envuelve},
        {&QRLabel6, u"QRLabel6", 400, u"Identificación:", &QRLblcod_empl, u"QRLblcod_empl", 470,
         110, 1, Ajuste::UnaLinea},
        {&QRLabel11, u"QRLabel11", 600, u"Basico:", &QRLabel18, u"QRLabel18", 640, 110, 1,
         Ajuste::UnaLinea},
        {&QRLabel8, u"QRLabel8", 6, u"Cargo:", &QRLabel13, u"QRLabel13", 60, 330, 2,
         Ajuste::Envuelve},
        {&QRLabel10, u"QRLabel10", 400, u"C. Costos:", &QRLabel16, u"QRLabel16", 470, 290, 2,
         Ajuste::Envuelve},
        {&QRLabel12, u"QRLabel12", 780, u"Dependencia:", &QRLabel20, u"QRLabel20", 850, 100, 2,
         Ajuste::UnaLinea},
        {&QRLabel24, u"QRLabel24", 6, u"Nro. Contrato:", &QRLabel31, u"QRLabel31", 75, 80, 3,
         Ajuste::UnaLinea},
        {&QRLabel33, u"QRLabel33", 160, u"Fecha Contrato:", &QRLabel34, u"QRLabel34", 235, 60, 3,
         Ajuste::UnaLinea},
        {&QRLabel32, u"QRLabel32", 300, u"Fecha Ingreso:", &QRLabel27, u"QRLabel27", 370, 60, 3,
         Ajuste::UnaLinea},
        {&QRLabel36, u"QRLabel36", 435, u"Indicador Actividad :", &QRLabel35, u"QRLabel35", 530, 15,
         3, Ajuste::UnaLinea},
        {&QRLabel22, u"QRLabel22", 550, u"Fecha Novedad:", &QRLabel23, u"QRLabel23", 625, 60, 3,
         Ajuste::UnaLinea},
        {&QRLabel29, u"QRLabel29", 700, u"A.F.P.:", &QRLabel30, u"QRLabel30", 740, 270, 3,
         Ajuste::Envuelve},
    };
    // Captions are always kept on one line; the table's last column applies to the value alone. A
    // new value cell shows its own name until a real text replaces it.
    for (const auto& p : pares) {
        const QString valor = QString::fromUtf16(p.nombreValor);
        *p.rotulo =
            dato(QString::fromUtf16(p.nombreRotulo), p.linea, p.izquierda,
                 p.izquierdaValor - p.izquierda, QString::fromUtf16(p.texto), Ajuste::UnaLinea);
        *p.valor = dato(valor, p.linea, p.izquierdaValor, p.anchoValor, valor, p.ajuste);
    }

    // Month headings, each centred over its column, two lines.
    ChildBand7 = &banda(QCKReporte, BandKind::Child, QStringLiteral("ChildBand7"), 24);
    // The names run from QRLblMes01 to QRLblMes12, padded to two digits. The loop keeps no pointer
    // to these labels, so a later search depends on the exact name. They start hidden because a
    // period may have fewer than twelve months.
    for (int k = 1; k <= 12; ++k) {
        TextObject& t =
            celda(*ChildBand7, QStringLiteral("QRLblMes%1").arg(k, 2, 10, QLatin1Char('0')),
                  kMesIzq + (k - 1) * kMesPaso, 2, kMesAncho, 21, QStringLiteral("ENERO 9?"), true,
                  HAlign::Center);
        t.visible = false;
    }
    QRLabel25 = &celda(*ChildBand7, QStringLiteral("QRLabel25"), kTotalIzq, 2, kMesAncho, 21,
                       QStringLiteral("TOTALES"), true, HAlign::Center);

    QRCabConc = &banda(QCKReporte, BandKind::GroupHeader, QStringLiteral("QRCabConc"), kFila);
    QRCabConc->condition = QStringLiteral("CdsReporte.TIP_CONC");
    QRLabel3 =
        &celda(*QRCabConc, QStringLiteral("QRLabel3"), 0, 1, kTituloAncho, kCelda, QString(), true);

    // A band without height: it serves only to detect a change of concept, so that its footer can
    // print the line gathered from the rows of that concept.
    QRGroup1 = &banda(QCKReporte, BandKind::GroupHeader, QStringLiteral("QRGroup1"), 0);
    QRGroup1->condition = QStringLiteral("CdsReporte.cod_conc");

    // One amount row: its month cells "<prefijo>01" or "<prefijo>1" to 12 and
    // its total cell; the cells of the listed rows start hidden until the
    // start of printing shows the period's columns.
    const auto celdasImporte = [](Band& b, const QString& prefijo, bool dosDigitos, bool ocultas,
                                  const QString& total) {
        for (int k = 1; k <= 12; ++k) {
            // With two digits month 3 of prefix "QRLblTot" becomes "QRLblTot03"; without them,
            // prefix "QRLAporte1_" gives "QRLAporte1_3".
            const QString numero = dosDigitos ? QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'))
                                              : QString::number(k);
            TextObject& t = importe(celda(b, prefijo + numero, kMesIzq + (k - 1) * kMesPaso, 1,
                                          kMesAncho, kCelda, cStImporte, false, HAlign::Right));
            t.visible = !ocultas;
        }
        // The total cell is not affected by the hiding flag, so it stays visible whatever the
        // number of months. Its address is returned for the caller to keep in the class.
        return &importe(
            celda(b, total, kTotalIzq, 1, kMesAncho, kCelda, cStImporte, false, HAlign::Right));
    };

    QRBTotConcepto =
        &banda(QCKReporte, BandKind::GroupFooter, QStringLiteral("QRBTotConcepto"), kFila);
    QRBTotConcepto->canGrow = true;
    QRLabel38 = &importe(celda(*QRBTotConcepto, QStringLiteral("QRLabel38"), 0, 1, kCodigoAncho,
                               kCelda, QStringLiteral("QRLabel38"), false, HAlign::Right));
    QRLabel7 = &celda(*QRBTotConcepto, QStringLiteral("QRLabel7"), kNombreIzq, 1, kNombreAncho,
                      kCelda, QStringLiteral("QRLabel7"));
    // Undoes the single line set by celda. Only the name may wrap: it ends at 26 + 108 = 134,
    // where the first month begins, and growing downwards keeps a long one out of the amounts.
    QRLabel7->wordWrap = true;
    QRLabel7->canGrow = true;
    QRLblTotal = celdasImporte(*QRBTotConcepto, QStringLiteral("QRLblTot"), true, true,
                               QStringLiteral("QRLblTotal"));
    // The line's cells keep one top and one height when its name wraps.
    for (const auto& o : QRBTotConcepto->objects())
        o->row = 1;

    // Has no height and prints nothing of its own. It is there for its handler, which closes the
    // concept type, and as the head of the chain of total rows tied to it below.
    QRBTotEmpl = &banda(QCKReporte, BandKind::GroupFooter, QStringLiteral("QRBTotEmpl"), 0);

    // Makes a whole total row at once. The last two parameters are references to pointers, so the
    // title and total labels land directly in the class members passed by the caller, while the
    // band itself is returned.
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
    // Differs from the two rows above: its month cells start visible and their numbers have no
    // leading zero. A search by name must ask for "QRLAporte1_3", not "QRLAporte1_03", and columns
    // outside the period stay shown unless something hides or empties them.
    ChildBand4 = filaTotal(QStringLiteral("ChildBand4"), QStringLiteral("QRLabel4"),
                           QStringLiteral("TOTAL APORTES"), QStringLiteral("QRLAporte1_"), false,
                           false, QStringLiteral("QRLblApoTt"), QRLabel4, QRLblApoTt);
    ChildBand6 = &banda(QCKReporte, BandKind::Child, QStringLiteral("ChildBand6"), 0);

    // Net to pay: a rule, then the row.
    QRBand1 = &banda(QCKReporte, BandKind::GroupFooter, QStringLiteral("QRBand1"), 17);
    QRShape1 = &QRBand1->addLine(QStringLiteral("QRShape1"), 0, 1 * px, 1017 * px, 0);
    QRShape1->penWidth = px;
    QRLabel21 = &celda(*QRBand1, QStringLiteral("QRLabel21"), 0, 4, kTituloAncho, kCelda,
                       QStringLiteral("NETO A PAGAR"), true);
    // celdasImporte cannot be used here because it places cells at 1 pixel, where the rule runs.
    // Names, columns and the hidden start otherwise match the other padded rows, so a change to
    // those cells has to be repeated here.
    for (int k = 1; k <= 12; ++k) {
        TextObject& t = importe(celda(
            *QRBand1, QStringLiteral("QRLblNet%1").arg(k, 2, 10, QLatin1Char('0')),
            kMesIzq + (k - 1) * kMesPaso, 4, kMesAncho, kCelda, cStImporte, false, HAlign::Right));
        t.visible = false;
    }
    QRLblNetTt = &importe(celda(*QRBand1, QStringLiteral("QRLblNetTt"), kTotalIzq, 4, kMesAncho,
                                kCelda, cStImporte, false, HAlign::Right));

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
    // Adds one row and returns its title, while the total cell goes out through pTotal. The title
    // may take 286 - 6 = 280 pixels, more than in the amount rows, because the month cells begin
    // further right.
    const auto filaCantidad = [this](double arriba, const QString& nombreTitulo,
                                     const QString& titulo, const QString& prefijo,
                                     const QString& total, TextObject*& pTotal) {
        TextObject* t =
            &celda(*ChildBand3, nombreTitulo, 0, arriba, kCantIzq - 6, kCelda, titulo, true);
        // Month 12 starts at 286 + 11 * 56 = 902 and ends at 955, before the total at 957. These
        // cells start visible and have unpadded names, such as "QRLDiasT1".
        for (int k = 1; k <= 12; ++k)
            importe(celda(*ChildBand3, prefijo + QString::number(k), kCantIzq + (k - 1) * kCantPaso,
                          arriba, kCantAncho, kCelda, QStringLiteral("999,999.99"), false,
                          HAlign::Right));
        pTotal = &importe(celda(*ChildBand3, total, kCantTotalIzq, arriba, kCantAncho, kCelda,
                                QStringLiteral("999,999.99"), false, HAlign::Right));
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
    // Does by hand what celda does for the rows, because celda would scale the positions as pixels
    // and set the small font. The caption spans 10 to 80 mm and the value 80 to 125. Totals are 5
    // mm apart, which has to remain more than the line height of the 8-point font.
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
        importe(*pValor);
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
    QRCabConc->footer = QRBTotEmpl;
    QRGroup1->footer = QRBTotConcepto;
    // The chain sets the order below the last concept line of a type: income, deductions,
    // contributions, then the empty ChildBand6. A band left out of the chain would cut off those
    // behind it.
    QRBTotEmpl->child = ChildBand1;
    ChildBand1->child = ChildBand2;
    ChildBand2->child = ChildBand4;
    ChildBand4->child = ChildBand6;
    // The salary row and then the quantities hang from the net row, so they belong to the end of
    // the employee group and not to the end of a concept type.
    QRBand1->child = ChildBand5;
    ChildBand5->child = ChildBand3;

    // Adapts a member function to the band's plain callback. The handler is captured by value
    // because the parameter is gone once enlazar returns. The layout is captured by its address,
    // so it must stay in place for as long as the bands can print.
    const auto enlazar = [this](Band* b, void (TRptNmVosel::*handler)(Band&, bool&)) {
        b->beforePrint = [this, handler](Band& sender, bool& print) {
            (this->*handler)(sender, print);
        };
    };
    enlazar(QRBCabDet, &TRptNmVosel::QRBCabDetBeforePrint);
    enlazar(ChildBand7, &TRptNmVosel::ChildBand7BeforePrint);
    enlazar(QRCabConc, &TRptNmVosel::QRCabConcBeforePrint);
    enlazar(QRGroup1, &TRptNmVosel::QRGroup1BeforePrint);
    // DetailBand1 belongs to the master, as does SmmBndResumen below; the assignment replaces a
    // callback set on it before.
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
    // Bound separately because this callback receives the report and not a band, so its signature
    // does not fit enlazar.
    QCKReporte.beforePrint = [this](reportkit::Report& r, bool& print) {
        QCKReporteBeforePrint(r, print);
    };
    // Comes last because it points the label arrays at month cells, which the steps above had to
    // create first. Cells added after this call would not be found by it.
    ubicarCeldas();
}

} // namespace RNmVosel
