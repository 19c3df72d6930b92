/*
 * Builds a complete report in its constructor: first the two in-memory tables, then the bands and
 * objects that refer to them by data source and field name. Preparing it walks the detail rows,
 * breaks into a group when the cost centre code changes and totals each group in its footer. The
 * tables are handed to the report as raw pointers, so they must live as long as it does. Tests
 * call report.prepare() and rely on the number and order of pages, so a change to rows or bands
 * reaches them too.
 */
#pragma once
// A small report with something of everything a page can hold, for the tests
// of the renderers and exports: two groups on two pages, accented texts, a
// framed key title, filled rows, amounts, a bold tag, rules and a picture.

#include "TableSource.h"
#include "reportkit/Report.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <memory>

// The tables are declared before the report, so they are destroyed after it and its pointers to
// them do not dangle.
struct SampleReport {
    std::unique_ptr<TableSource> rows;
    std::unique_ptr<TableSource> company;
    reportkit::Report report;

    SampleReport() {
        using namespace reportkit;
        using rtl::Variant;
        // Column names must be upper case, as TableSource looks them up that way. Rows with the
        // same code stand together because a group ends when its condition changes: 100, 100, 200
        // gives two groups, while 100, 200, 100 would give three.
        rows = std::make_unique<TableSource>(
            QStringList{QStringLiteral("COD_CCOS"), QStringLiteral("NOM_CCOS"),
                        QStringLiteral("COD_CONC"), QStringLiteral("NOM_CONC"),
                        QStringLiteral("VAL_ACU1")},
            std::vector<std::vector<Variant>>{
                {Variant(QStringLiteral("100")), Variant(QStringLiteral("Administración")),
                 Variant(1), Variant(QStringLiteral("Sueldo básico")), Variant(1500000.5)},
                {Variant(QStringLiteral("100")), Variant(QStringLiteral("Administración")),
                 Variant(2), Variant(QStringLiteral("Bonificación")), Variant(250000.0)},
                {Variant(QStringLiteral("200")), Variant(QStringLiteral("Producción")), Variant(1),
                 Variant(QStringLiteral("Sueldo básico")), Variant(980000.0)},
            });
        // The blue rectangle leaves a white border of 5 pixels on each side: 5 + 50 + 5 = 60 and 5
        // + 30 + 5 = 40.
        QImage logo(60, 40, QImage::Format_RGB32);
        logo.fill(qRgb(255, 255, 255));
        {
            // The inner scope ends the painter before the image is saved.
            QPainter p(&logo);
            p.fillRect(5, 5, 50, 30, QColor(20, 60, 160));
        }
        QByteArray png;
        // The buffer writes into png, so the image has to be saved before png is put in the
        // company row.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        company = std::make_unique<TableSource>(
            QStringList{QStringLiteral("NOM_EMPR"), QStringLiteral("BMP_REPO")},
            std::vector<std::vector<Variant>>{
                {Variant(QStringLiteral("Compañía de Ejemplo S.A.")), Variant(png)}});
        // No band here has this table as its data source, so it is placed on its single row by
        // hand; a new TableSource reports eof until first() is called.
        company->first();

        Report& r = report;
        r.title = QStringLiteral("Nómina - Reporte Acumulado");
        r.page = PageSettings::of(PaperSize::Letter, Orientation::Landscape);
        r.addDataSource(QStringLiteral("CdsAgrCcos"), rows.get());
        r.addDataSource(QStringLiteral("QryEmpre"), company.get());

        Band& header = r.addBand(BandKind::PageHeader, QStringLiteral("PageHeader1"));
        header.height = 27;
        header.addPicture(QStringLiteral("Logo"), 0, 0, 35, 25).dataField =
            QStringLiteral("QryEmpre.\"BMP_REPO\"");
        TextObject& name = header.addText(QStringLiteral("Company"), 35, 5, 175, 5,
                                          QStringLiteral("[QryEmpre.\"NOM_EMPR\"]"));
        name.font.size = 10;
        name.font.bold = true;
        TextObject& title = header.addText(QStringLiteral("Title"), 35, 10, 85, 4,
                                           QStringLiteral("Nómina - Reporte Acumulado"));
        title.font.size = 8;
        title.font.bold = true;
        header.addText(QStringLiteral("Page"), 235, 8, 25, 3, QStringLiteral("Página: [Page#]"))
            .font.size = 6;

        Band& group = r.addBand(BandKind::GroupHeader, QStringLiteral("GroupHeader1"));
        group.height = 16;
        // A condition is a bare expression; the square brackets are for expressions embedded in
        // text.
        group.condition = QStringLiteral("CdsAgrCcos.\"COD_CCOS\"");
        // Puts the second group on a page of its own, which gives the tests a second page to work
        // with.
        group.startNewPage = true;
        group.outlineText = QStringLiteral("[CdsAgrCcos.\"NOM_CCOS\"]");
        TextObject& key = group.addText(
            QStringLiteral("KeyTitle"), 0, 0, 259.4, 9,
            QStringLiteral(
                "          <b>Centro de Costos:</b>          [CdsAgrCcos.\"COD_CCOS\"] - "
                "[CdsAgrCcos.\"NOM_CCOS\"]"));
        // Needed for the <b> pair in the text to act as bold instead of as characters.
        key.htmlTags = true;
        key.frame.lines = FrameAll;
        key.frame.width = 0.53;
        key.vAlign = VAlign::Center;
        // The carriage return alone breaks the heading in two lines. At 6 pt they take about 4.2
        // mm before line spacing, within the 6 mm height.
        TextObject& heading =
            group.addText(QStringLiteral("Mes1"), 39, 10, 17, 6, QStringLiteral("ENE\r21"));
        heading.font.size = 6;
        heading.font.bold = true;
        heading.hAlign = HAlign::Center;
        heading.vAlign = VAlign::Center;

        Band& data = r.addBand(BandKind::MasterData, QStringLiteral("MasterData1"));
        data.height = 3;
        data.dataSource = QStringLiteral("CdsAgrCcos");
        // Has no text, only a fill over the whole row, and is added ahead of the cells that share
        // its area.
        TextObject& background = data.addText(QStringLiteral("Fondo"), 0, 0, 259.4, 3);
        background.fill = qRgb(233, 233, 233);
        TextObject& conceptCell =
            data.addText(QStringLiteral("Concepto"), 0, 0, 39, 3,
                         QStringLiteral("[CdsAgrCcos.\"COD_CONC\"] [CdsAgrCcos.\"NOM_CONC\"]"));
        conceptCell.font.size = 6;
        // Shares left edge 39 and width 17 with the month heading and the group total, so the
        // three form one column; move them together.
        TextObject& amount = data.addText(QStringLiteral("Valor1"), 39, 0, 17, 3,
                                          QStringLiteral("[CdsAgrCcos.\"VAL_ACU1\"]"));
        amount.font.size = 6;
        amount.hAlign = HAlign::Right;
        // Two decimals with thousands separators, taken from the current format settings:
        // 1500000.5 gives 1,500,000.50 with English ones. Tests that compare text must fix those
        // settings first.
        amount.displayFormat = DisplayFormat::format(QStringLiteral("%2.2n"));

        Band& footer = r.addBand(BandKind::GroupFooter, QStringLiteral("GroupFooter1"));
        footer.height = 7;
        group.footer = &footer;
        // A height of zero makes the line horizontal.
        footer.addLine(QStringLiteral("Linea"), 0, 2, 259.4, 0).penWidth = 0.53;
        // Sums the rows of the named band within the group: 1500000.5 + 250000 = 1750000.5 for
        // code 100, and 980000 for code 200.
        TextObject& total =
            footer.addText(QStringLiteral("Total"), 39, 3, 17, 3,
                           QStringLiteral("[SUM(<CdsAgrCcos.\"VAL_ACU1\">,MasterData1)]"));
        total.font.size = 6;
        total.hAlign = HAlign::Right;
        total.displayFormat = DisplayFormat::format(QStringLiteral("%2.2n"));
        // Ends at 10.8 + 28.2 = 39, where the total begins.
        footer.addText(QStringLiteral("Neto"), 10.8, 3, 28.2, 3, QStringLiteral("NETO A PAGAR"))
            .font.size = 6;

        Band& pageFooter = r.addBand(BandKind::PageFooter, QStringLiteral("PageFooter1"));
        pageFooter.height = 4;
        TextObject& brand =
            pageFooter.addText(QStringLiteral("Marca"), 210, 0, 30, 4, QStringLiteral("Brisvane"));
        // The only italic text of the report, so it is what brings an italic face into the output.
        brand.font.size = 8;
        brand.font.italic = true;
    }
};
