// The four grouped templates: one page per key, the type sections in the
// order of the index, their totals and the net line of each key.
#include "GroupedTemplate.h"

#include "reportkit/Fonts.h"

#include <gtest/gtest.h>

using namespace Plantillas;
using fixture::amounts;
using fixture::Grouped;
using fixture::LineaAgrupada;
using fixture::pageTexts;
using fixture::textsAfter;

namespace {

// Section titles and total labels are told apart by whole-text comparison: contains() and
// indexOf() on a QStringList match complete entries, so "DEVENGADOS" does not find "TOTAL
// DEVENGADOS:".
const QString devengados = QStringLiteral("DEVENGADOS");
const QString deducciones = QStringLiteral("DEDUCCIONES");
const QString totalDevengados = QStringLiteral("TOTAL DEVENGADOS:");
const QString totalDeducciones = QStringLiteral("TOTAL DEDUCCIONES:");
const QString neto = QStringLiteral("NETO A PAGAR");

// Builds a row with a numeric key, as the cost centre grouping takes it; tests of the groupings
// with text keys write their rows out. The concept name is made from its number, so concept 1
// prints as "1 Concepto 1", the label the tests search for.
LineaAgrupada linea(int clave, const char16_t* nombre, int concepto, const char16_t* tipo,
                    fixture::Meses meses) {
    return {rtl::Variant(clave),
            QString::fromUtf16(nombre),
            concepto,
            QStringLiteral("Concepto %1").arg(concepto),
            QString::fromUtf16(tipo),
            meses};
}

// Tops of the grey row backgrounds of a page.
std::vector<float> greyRows(const reportkit::PreparedReport& r, int page) {
    // A row background is recognised by its exact fill colour. If the template's grey changes,
    // this value and the same one in the long concept name test must change with it, or no row is
    // found.
    std::vector<float> tops;
    const reportkit::PreparedPage& p = r.pages().at(std::size_t(page));
    for (const reportkit::Item& it : p.items())
        if (it.kind == reportkit::ItemKind::Rect && r.style(it).fill == qRgb(233, 233, 233))
            tops.push_back(it.y);
    return tops;
}

// Matches the whole text and takes the first item that has it. A missing text is recorded as a
// non-fatal failure, since a function that returns a value cannot use ASSERT, and the -1 then
// makes the caller's comparison fail as well.
float topOf(const reportkit::PreparedReport& r, int page, const QString& text) {
    const reportkit::PreparedPage& p = r.pages().at(std::size_t(page));
    for (const reportkit::Item& it : p.items())
        if (it.kind == reportkit::ItemKind::Text && p.text(it) == text)
            return it.y;
    ADD_FAILURE() << "no text " << text.toStdString();
    return -1;
}

} // namespace

TEST(GroupedTemplate, IncomeComesFirstAndTheNetLineAddsAbsoluteMonthDifferences) {
    // Deductions above income in month 2: the net of that month is positive.
    Grouped g(fixture::Agrupamiento::CentroCostos,
              {linea(100, u"Administración", 10, u"E", {0, 1500}),
               linea(100, u"Administración", 1, u"I", {1000})});
    const reportkit::PreparedReport r = g.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    const QStringList t = pageTexts(r, 0);
    // Both titles must be known to exist before their positions are compared. indexOf gives -1 for
    // a missing entry, and a missing income title would then pass as coming first.
    ASSERT_TRUE(t.contains(devengados) && t.contains(deducciones));
    EXPECT_LT(t.indexOf(devengados), t.indexOf(deducciones));
    // The thirteen texts after a label are the twelve months and the total of the line.
    EXPECT_EQ(textsAfter(t, QStringLiteral("1 Concepto 1"), 13),
              amounts({QStringLiteral("1.000,00")}, QStringLiteral("1.000,00")));
    EXPECT_EQ(textsAfter(t, totalDevengados, 13),
              amounts({QStringLiteral("1.000,00")}, QStringLiteral("1.000,00")));
    EXPECT_EQ(
        textsAfter(t, totalDeducciones, 13),
        amounts({QStringLiteral("0,00"), QStringLiteral("1.500,00")}, QStringLiteral("1.500,00")));
    // The total adds the absolute differences month by month: |1000 - 0| + |0 - 1500| = 2500.
    // Taking the difference of the two yearly totals would give 500 instead.
    EXPECT_EQ(textsAfter(t, neto, 13),
              amounts({QStringLiteral("1.000,00"), QStringLiteral("1.500,00")},
                      QStringLiteral("2.500,00")));
    // Rows alternate: the first of the two is grey, the second white.
    const std::vector<float> grey = greyRows(r, 0);
    // One grey row out of two also shows that the alternation runs on from the income section into
    // the deductions: if it started again in each section, both rows would be grey.
    ASSERT_EQ(grey.size(), 1u);
    EXPECT_FLOAT_EQ(grey[0], topOf(r, 0, QStringLiteral("1 Concepto 1")));
}

TEST(GroupedTemplate, TypesEAndAEachHaveTheirOwnDeductionSectionAndBothLowerTheNet) {
    // The rows arrive as A, I, E and must print as I, E, A.
    Grouped g(fixture::Agrupamiento::CentroCostos,
              {linea(100, u"Administración", 20, u"A", {50}),
               linea(100, u"Administración", 1, u"I", {1000}),
               linea(100, u"Administración", 10, u"E", {200, 300})});
    const QStringList t = pageTexts(g.prepare(), 0);
    // Gathers the section titles in page order. The comparison is on the whole text, so the total
    // lines, which contain the same words, stay out.
    QStringList titles;
    for (const QString& s : t)
        if (s == devengados || s == deducciones)
            titles << s;
    EXPECT_EQ(titles, QStringList({devengados, deducciones, deducciones}));
    EXPECT_EQ(t.count(totalDeducciones), 2);
    // The last argument picks which occurrence of the label to read, counted from 0. The first is
    // the section of type E, 200 + 300 = 500; the second is that of type A, 50.
    EXPECT_EQ(
        textsAfter(t, totalDeducciones, 13, 0),
        amounts({QStringLiteral("200,00"), QStringLiteral("300,00")}, QStringLiteral("500,00")));
    EXPECT_EQ(textsAfter(t, totalDeducciones, 13, 1),
              amounts({QStringLiteral("50,00")}, QStringLiteral("50,00")));
    // Both deduction types are taken off: 1000 - 200 - 50 = 750 in the first month, |0 - 300| =
    // 300 in the second, and 1050 for the line.
    EXPECT_EQ(textsAfter(t, neto, 13), amounts({QStringLiteral("750,00"), QStringLiteral("300,00")},
                                               QStringLiteral("1.050,00")));
}

TEST(GroupedTemplate, EachKeyStartsAPageAndItsSumsStartFromZero) {
    // Key 200 is given first but must come out on the second page, because the pages follow the
    // order of the keys.
    Grouped g(fixture::Agrupamiento::CentroCostos,
              {linea(200, u"Producción", 1, u"I", {300}),
               linea(100, u"Administración", 1, u"I", {1000})});
    const reportkit::PreparedReport r = g.prepare();
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_EQ(textsAfter(pageTexts(r, 0), neto, 13),
              amounts({QStringLiteral("1.000,00")}, QStringLiteral("1.000,00")));
    // Sums carried over from the page of key 100 would show here as 1.300,00.
    EXPECT_EQ(textsAfter(pageTexts(r, 1), neto, 13),
              amounts({QStringLiteral("300,00")}, QStringLiteral("300,00")));
    // One outline entry for each key, with the page counted from 0, whereas the page number
    // printed in the report starts at 1.
    ASSERT_EQ(r.outline().size(), 2u);
    EXPECT_EQ(r.outline()[0].text, QStringLiteral("Administración"));
    EXPECT_EQ(r.outline()[0].page, 0);
    EXPECT_EQ(r.outline()[1].text, QStringLiteral("Producción"));
    EXPECT_EQ(r.outline()[1].page, 1);
}

TEST(GroupedTemplate, ContinuationPagesRepeatThePageHeaderButNotTheKeyTitle) {
    std::vector<LineaAgrupada> lineas;
    // A single key and a single type with 120 concepts, so the page breaks come from the number of
    // rows and not from a change of key.
    for (int c = 1; c <= 120; ++c)
        lineas.push_back(linea(100, u"Administración", c, u"I", {double(c)}));
    Grouped g(fixture::Agrupamiento::CentroCostos, lineas);
    const reportkit::PreparedReport r = g.prepare();
    ASSERT_GE(r.pageCount(), 3);
    for (int p = 0; p < r.pageCount(); ++p) {
        SCOPED_TRACE(p);
        const QStringList t = pageTexts(r, p);
        EXPECT_TRUE(t.contains(QStringLiteral("Página: %1").arg(p + 1)));
        EXPECT_TRUE(t.contains(QStringLiteral("Compañía de Ejemplo S.A.")));
        EXPECT_TRUE(t.contains(QStringLiteral("Brisvane")));
        // The column headings and the key title belong to the start of the key, so they appear on
        // page 0 alone. "TOTAL" is compared as a whole text and is not confused with the total
        // lines. filter() looks for a part of a text, and there the colon matters: the report
        // description also says "Centro de Costos", but without one.
        const bool first = p == 0;
        EXPECT_EQ(t.contains(QStringLiteral("TOTAL")), first);
        EXPECT_EQ(t.contains(QStringLiteral("NOV\n20")), first);
        EXPECT_EQ(t.filter(QStringLiteral("Centro de Costos:")).size(), first ? 1 : 0);
    }
    // The net line closes the key after its last row, so it has to be found on the last page.
    EXPECT_TRUE(pageTexts(r, r.pageCount() - 1).contains(neto));
}

TEST(GroupedTemplate, PageHeaderAndFooterShowTheCompanyAndTheVariables) {
    Grouped g(fixture::Agrupamiento::CentroCostos,
              {linea(100, u"Administración", 1, u"I", {1000})});
    const reportkit::PreparedReport r = g.prepare();
    const QStringList t = pageTexts(r, 0);
    // Each string must be the complete text of an item, so a label and its value, such as the NIT
    // line, are expected together in one text.
    for (const QString& s :
         {QStringLiteral("Compañía de Ejemplo S.A."), QStringLiteral("NIT: 900123456"),
          QStringLiteral("Nómina - Reporte Acumulado"),
          QStringLiteral("Reporte Agrupado por Centro de Costos - Acumulados"),
          QStringLiteral("Periodo: 15/11/2020 - 31/01/2021"), QStringLiteral("Página: 1"),
          QStringLiteral("QueltA: QNmVosel"), QStringLiteral("Usuario: JPEREZ"),
          QStringLiteral("dd/MM/yyyy"), QStringLiteral("Brisvane"), QStringLiteral("TOTAL")}) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_TRUE(t.contains(s));
    }
    // The headings of a period from 15 November 2020, two lines each.
    const QStringList headings =
        textsAfter(t, t.filter(QStringLiteral("Centro de Costos:")).value(0), 12);
    // The headings count twelve months from the first month of the period, although the period
    // itself ends in January 2021. The year is taken month by month: it changes from 20 to 21 at
    // the third heading, ENE.
    const char* expected[] = {"NOV\n20", "DIC\n20", "ENE\n21", "FEB\n21", "MAR\n21", "ABR\n21",
                              "MAY\n21", "JUN\n21", "JUL\n21", "AGO\n21", "SEP\n21", "OCT\n21"};
    ASSERT_EQ(headings.size(), 12);
    // The size is asserted above, so the index stays in range. The names are plain ASCII, which
    // lets them be compared as Latin-1.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(headings[k], QLatin1String(expected[k]));
    bool logo = false;
    for (const reportkit::Item& it : r.pages()[0].items())
        logo = logo || it.kind == reportkit::ItemKind::Image;
    EXPECT_TRUE(logo);
}

TEST(GroupedTemplate, TheFourKeysDifferInTitleOutlineAndDescription) {
    // The cost centre key is a number and the other three are texts, so "03" keeps its leading
    // zero. The key title shows code and name in all four cases; the outline shows one of them,
    // and the rows differ in both so that a mix-up is seen.
    const struct {
        fixture::Agrupamiento agrupamiento;
        rtl::Variant clave;
        const char16_t* nombre;
        const char16_t* titulo;
        const char16_t* esquema; // the name for the first two, the code for the others
        const char16_t* descripcion;
    } cases[] = {
        {fixture::Agrupamiento::CentroCostos, rtl::Variant(100), u"Administración",
         u"Centro de Costos:", u"Administración", u"Reporte Agrupado por Centro de Costos"},
        {fixture::Agrupamiento::Cargo, rtl::Variant(QStringLiteral("AN01")), u"Analista", u"Cargo:",
         u"Analista", u"Reporte Agrupado por Cargo"},
        {fixture::Agrupamiento::NivelCargo, rtl::Variant(QStringLiteral("03")), u"Profesional",
         u"Nivel de Cargo:", u"03", u"Reporte Agrupado por Niveles de Cargo"},
        {fixture::Agrupamiento::CargoRelacionado, rtl::Variant(QStringLiteral("REL1")), u"Contable",
         u"Cargo Relacionado:", u"REL1", u"Reporte Agrupado por Cargos Relacionados"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fixture::fila(c.agrupamiento).Plantilla.toStdString());
        Grouped g(c.agrupamiento, {{c.clave,
                                    QString::fromUtf16(c.nombre),
                                    1,
                                    QStringLiteral("Sueldo"),
                                    QStringLiteral("I"),
                                    {10}}});
        const reportkit::PreparedReport r = g.prepare();
        ASSERT_EQ(r.pageCount(), 1);
        const QStringList t = pageTexts(r, 0);
        // The colon in the search text keeps the description line out: "Reporte Agrupado por Cargo
        // - Acumulados" names the key as well, but has no colon.
        const QStringList title = t.filter(QString::fromUtf16(c.titulo));
        ASSERT_EQ(title.size(), 1);
        // The title must end in code and name, for example "100 - Administración" or "03 -
        // Profesional".
        EXPECT_TRUE(title[0].endsWith(c.clave.toString() + QStringLiteral(" - ") +
                                      QString::fromUtf16(c.nombre)))
            << title[0].toStdString();
        ASSERT_EQ(r.outline().size(), 1u);
        EXPECT_EQ(r.outline()[0].text, QString::fromUtf16(c.esquema));
        EXPECT_TRUE(
            t.contains(QString::fromUtf16(c.descripcion) + QStringLiteral(" - Acumulados")));
    }
}

TEST(GroupedTemplate, ALongConceptNameGrowsTheWholeRow) {
    Grouped g(fixture::Agrupamiento::CentroCostos,
              {{rtl::Variant(100),
                QStringLiteral("Administración"),
                1,
                QStringLiteral("Bonificación extraordinaria por cumplimiento de metas anuales"),
                QStringLiteral("I"),
                {1000}}});
    const reportkit::PreparedReport r = g.prepare();
    // The item pointers below point into this page, so the report is kept in a variable that
    // outlives them and is not used as a temporary.
    const reportkit::PreparedPage& page = r.pages()[0];
    const reportkit::Item* conceptCell = nullptr;
    const reportkit::Item* amount = nullptr;
    const reportkit::Item* grey = nullptr;
    for (const reportkit::Item& it : page.items()) {
        if (it.kind == reportkit::ItemKind::Rect && r.style(it).fill == qRgb(233, 233, 233))
            grey = &it;
        if (it.kind != reportkit::ItemKind::Text)
            continue;
        // The same "1.000,00" is the month, the total of the row, the type total and the net.
        // Keeping the first match gives a cell of the concept row, the one whose height is being
        // checked.
        if (page.text(it).startsWith(QStringLiteral("1 Bonificación")))
            conceptCell = &it;
        else if (!amount && page.text(it) == QStringLiteral("1.000,00"))
            amount = &it;
    }
    // Stops the test before a null pointer is followed when one of the three items was not found.
    ASSERT_TRUE(conceptCell && amount && grey);
    EXPECT_TRUE(page.text(*conceptCell).contains(u'\n')); // wrapped
    EXPECT_GT(conceptCell->box().height(), 3.0);
    // The month cell and the background take the row's height; the amount
    // stays vertically centred in it.
    EXPECT_NEAR(amount->box().top(), conceptCell->box().top(), 1e-3);
    // The heights are compared within a hundredth of a millimetre, the step in which item sizes
    // are kept.
    EXPECT_NEAR(amount->box().height(), conceptCell->box().height(), 1e-2);
    EXPECT_NEAR(grey->box().height(), conceptCell->box().height(), 1e-2);
    // dy is in hundredths of a millimetre and the box in millimetres, hence the division. The
    // offset must lie beyond half the height of the grown cell, which shows that the amount moved
    // down with the row.
    EXPECT_GT(amount->dy / 100.0, amount->box().height() / 2);
}

TEST(Templates, AnEmptyDataSetStillPrintsThePageHeaderAndFooter) {
    // Without rows there is no key, so neither a key section nor its net line is printed, but the
    // page itself still has to come out.
    Grouped grouped(fixture::Agrupamiento::CentroCostos, {});
    const reportkit::PreparedReport g = grouped.prepare();
    ASSERT_EQ(g.pageCount(), 1);
    EXPECT_TRUE(pageTexts(g, 0).contains(QStringLiteral("Brisvane")));
    EXPECT_FALSE(pageTexts(g, 0).contains(neto));

    fixture::Standard standard({});
    const reportkit::PreparedReport s = standard.prepare();
    ASSERT_EQ(s.pageCount(), 1); // the summary, with nothing to total
    EXPECT_EQ(
        textsAfter(pageTexts(s, 0), QStringLiteral("TOTAL GENERAL DEVENGADOS ............"), 1),
        QStringList{QStringLiteral("0,00")});
}

TEST(Templates, ALongDescriptionGrowsItsCellAndThePeriodLineMovesBelowIt) {
    // "Reporte Agrupado por Cargos Relacionados - Histórico Acumulados" takes
    // two lines of the grouped templates' 85 mm description cell, whose
    // second line was printed over the period line below it.
    const struct {
        int agrupamiento;
        const char16_t* descripcion;
        bool wraps; // the standard template's cell is 136 mm wide
    } cases[] = {
        {0, u"Reporte Agrupamiento Estándar", false},
        {1, u"Reporte Agrupado por Centro de Costos", true},
        {2, u"Reporte Agrupado por Cargo", false},
        {3, u"Reporte Agrupado por Niveles de Cargo", true},
        {4, u"Reporte Agrupado por Cargos Relacionados", true},
    };
    // Inside this test the name refers to this row and hides the linea() helper above. Its text
    // key suits groupings 2 to 4; grouping 1 swaps in a number.
    const LineaAgrupada linea{rtl::Variant(QStringLiteral("REL1")),
                              QStringLiteral("Contable"),
                              1,
                              QStringLiteral("Sueldo"),
                              QStringLiteral("I"),
                              {10}};
    // The descent is measured in bold Arial at 8 points, so the check on the lines below holds for
    // a description set in that same font.
    const reportkit::FontFace& bold = reportkit::fontFace({QStringLiteral("Arial"), true, false});
    const double descent = bold.toMm(bold.descent(), 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agrupamiento);
        // One of the two is built in each round. The handler bound in a fixture's constructor
        // keeps the fixture's own address, so the object has to stay where it was made.
        std::unique_ptr<Grouped> grouped;
        std::unique_ptr<fixture::Standard> standard;
        reportkit::PreparedReport r;
        const QString origen = QStringLiteral("Histórico Acumulados");
        if (c.agrupamiento == 0) {
            standard = std::make_unique<fixture::Standard>(std::vector<fixture::LineaEstandar>{
                {1, QStringLiteral("1"), 1, QStringLiteral("Sueldo"), QStringLiteral("I")}});
            // Setting the value after construction works because the handler reads valores when
            // the report is prepared; it has to be set before prepare(). The longer origin text is
            // what pushes some descriptions onto a second line.
            standard->valores.CmbOrigen = origen;
            r = standard->prepare();
        } else {
            LineaAgrupada l = linea;
            if (c.agrupamiento == 1)
                l.clave = rtl::Variant(100);
            grouped = std::make_unique<Grouped>(fixture::Agrupamiento(c.agrupamiento),
                                                std::vector<LineaAgrupada>{l});
            grouped->valores.CmbOrigen = origen;
            r = grouped->prepare();
        }
        const reportkit::PreparedPage& page = r.pages().at(0);
        const QString descripcion =
            QString::fromUtf16(c.descripcion) + QStringLiteral(" - ") + origen;
        const reportkit::Item* description = nullptr;
        const reportkit::Item* period = nullptr;
        for (const reportkit::Item& it : page.items()) {
            if (it.kind != reportkit::ItemKind::Text)
                continue;
            const QString text = page.text(it);
            // Wrapping puts a line break where a space was, so the breaks are turned back into
            // spaces before comparing. replace() changes the string in place, hence the copy: the
            // wrapped text itself is left as it was.
            if (QString(text).replace(u'\n', u' ') == descripcion)
                description = &it;
            else if (text.startsWith(QStringLiteral("Periodo: ")))
                period = &it;
        }
        ASSERT_TRUE(description && period)
            << fixture::flat(pageTexts(r, 0)).join(u'|').toStdString();
        EXPECT_EQ(page.text(*description).contains(u'\n'), c.wraps);
        // Every line of the description, descenders included, inside its cell.
        const QRectF box = description->box();
        // run.y plus the descent is the lowest point of a line of text. A cell that failed to grow
        // would leave the second line's lowest point below its bottom edge.
        for (const reportkit::TextRun& run : page.runs(*description))
            EXPECT_LE(run.y + descent, box.bottom() + 0.01);
        // Item sizes are kept in hundredths of a millimetre.
        EXPECT_GE(period->box().top(), box.bottom() - 0.01);
    }
}
