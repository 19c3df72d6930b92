// The band engine on small synthetic reports, each showing one behaviour.
#include "../rtl/TestLocale.h"
#include "PreparedText.h"
#include "TableSource.h"
#include "reportkit/Report.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

using namespace reportkit;
using rtl::Variant;

namespace {

// Rows of (KEY, TIPO, NAME, VAL).
TableSource
table(const std::vector<std::tuple<const char*, const char*, const char*, double>>& rows) {
    // VAL stays a double while the other three become strings; the sums and the tests of number
    // cells rely on that. The texts are read as UTF-8, so accents survive.
    std::vector<std::vector<Variant>> data;
    for (const auto& [key, tipo, name, val] : rows)
        data.push_back({Variant(QString::fromUtf8(key)), Variant(QString::fromUtf8(tipo)),
                        Variant(QString::fromUtf8(name)), Variant(val)});
    // The field names must keep the order in which the loop pushes the values, since nothing else
    // ties a value to its name.
    return TableSource({QStringLiteral("KEY"), QStringLiteral("TIPO"), QStringLiteral("NAME"),
                        QStringLiteral("VAL")},
                       std::move(data));
}

// Gives each test a fresh report on a page of 100 by 100 mm. The margins are left at their
// defaults, which the expected positions count as 10 mm, so the body is 80 mm high before any
// header or footer.
class Engine : public ::testing::Test {
protected:
    void SetUp() override {
        // The format settings are shared by the whole process. They are saved here and put back in
        // TearDown(), or later tests would print numbers and dates in the English format.
        saved_ = rtl::formatSettings();
        rtl::setFormatSettings(englishSettings());
        report.page.paperSize = PaperSize::Custom;
        report.page.paperWidth = 100;
        report.page.paperHeight = 100;
    }
    void TearDown() override { rtl::setFormatSettings(saved_); }

    Band& band(BandKind kind, const char* name, double height) {
        Band& b = report.addBand(kind, QString::fromUtf8(name));
        b.height = height;
        return b;
    }
    // The object starts at the top of the band and takes the height the band has at this moment,
    // so set the band's height first. An object lower in the band needs addText() directly.
    TextObject& text(Band& b, const char* name, const char* content, double left = 0,
                     double width = 40) {
        return b.addText(QString::fromUtf8(name), left, 0, width, b.height,
                         QString::fromUtf8(content));
    }
    // Registers the table under the name T, which the expressions use, and names the band Data,
    // which SUM and COUNT refer to. The report gets the table's address, so the table must outlive
    // every prepare().
    Band& data(TableSource& t, double height = 5) {
        report.addDataSource(QStringLiteral("T"), &t);
        Band& d = band(BandKind::MasterData, "Data", height);
        d.dataSource = QStringLiteral("T");
        return d;
    }

    Report report;
    rtl::FormatSettings saved_;
};

TEST_F(Engine, GroupsStartNewPagesWithOutlineAndFootersSeeTheGroupsLastRow) {
    TableSource t = table({{"A", "I", "x1", 10}, {"A", "I", "x2", 20}, {"B", "I", "y1", 5}});
    text(band(BandKind::PageHeader, "PH", 5), "Pg", "Página: [Page#]");
    Band& g = band(BandKind::GroupHeader, "G1", 5);
    g.condition = QStringLiteral("T.\"KEY\"");
    g.startNewPage = true;
    g.outlineText = QStringLiteral("Grupo [T.\"KEY\"]");
    text(g, "GKey", "[T.\"KEY\"]");
    text(data(t), "Name", "[T.\"NAME\"]");
    Band& f = band(BandKind::GroupFooter, "GF1", 5);
    // The header points to its footer; the link does not come from the names or from the order in
    // which the bands were added.
    g.footer = &f;
    text(f, "Last", "last [T.\"NAME\"]");
    // The 50 is the left edge, not the width, so the sum stands beside the "last" text.
    text(f, "Sum", "[SUM(<T.\"VAL\">,Data)]", 50).displayFormat =
        DisplayFormat::format(QStringLiteral("%2.2n"));

    const PreparedReport r = report.prepare();
    // Two groups give two pages: the first group also has startNewPage set but must not leave an
    // empty page before it.
    ASSERT_EQ(r.pageCount(), 2);
    // The group ends only when a row with another key turns up, yet its footer must still show x2,
    // the last row of A, and 10 + 20 = 30.00 without the 5 of y1.
    EXPECT_EQ(pageTexts(r, 0), QStringList({QStringLiteral("Página: 1"), QStringLiteral("A"),
                                            QStringLiteral("x1"), QStringLiteral("x2"),
                                            QStringLiteral("last x2"), QStringLiteral("30.00")}));
    EXPECT_EQ(pageTexts(r, 1),
              QStringList({QStringLiteral("Página: 2"), QStringLiteral("B"), QStringLiteral("y1"),
                           QStringLiteral("last y1"), QStringLiteral("5.00")}));
    // Outline pages count from 0 while Page# counts from 1, so "Grupo B" is on page 1 here and
    // prints "Página: 2".
    ASSERT_EQ(r.outline().size(), 2u);
    EXPECT_EQ(r.outline()[0].text, QStringLiteral("Grupo A"));
    EXPECT_EQ(r.outline()[0].page, 0);
    EXPECT_EQ(r.outline()[1].text, QStringLiteral("Grupo B"));
    EXPECT_EQ(r.outline()[1].page, 1);
    EXPECT_NEAR(r.outline()[1].y, 15, 1e-9); // below the 10 mm margin and the page header
}

TEST_F(Engine, RunningSumsRestartWithEachGroupAndCoverTheReportInTheSummary) {
    TableSource t = table({{"A", "I", "a", 1},
                           {"A", "E", "b", 2},
                           {"A", "E", "c", 4},
                           {"B", "I", "d", 8},
                           {"B", "I", "e", 16}});
    Band& outer = band(BandKind::GroupHeader, "GKey", 4);
    // The conditions of the two groups are written in different forms, one in angle brackets with
    // a quoted field and one plain; both must work.
    outer.condition = QStringLiteral("<T.\"KEY\">");
    Band& inner = band(BandKind::GroupHeader, "GTipo", 4);
    inner.condition = QStringLiteral("T.TIPO");
    data(t, 4);
    Band& innerFooter = band(BandKind::GroupFooter, "FTipo", 4);
    inner.footer = &innerFooter;
    // The same SUM stands in three bands, and the band that holds it decides which rows it covers:
    // those of the inner group, of the outer group or of the whole report.
    text(innerFooter, "SumTipo", "tipo [T.\"TIPO\"] [SUM(<T.\"VAL\">, Data)]");
    Band& outerFooter = band(BandKind::GroupFooter, "FKey", 4);
    outer.footer = &outerFooter;
    text(outerFooter, "SumKey", "key [T.\"KEY\"] [SUM(<T.\"VAL\">, Data)] [COUNT(Data)]");
    text(band(BandKind::Summary, "Sum", 4), "Total", "total [SUM(<T.\"VAL\">, Data)]");

    const PreparedReport r = report.prepare();
    // Five headers, five rows, five footers and the summary, each 4 mm high, take 64 of the 80 mm,
    // so the first page holds them all.
    const QStringList all = pageTexts(r, 0);
    QStringList sums;
    for (const QString& s : all)
        if (s.startsWith(QLatin1String("tipo")) || s.startsWith(QLatin1String("key")) ||
            s.startsWith(QLatin1String("total")))
            sums << s;
    // The inner footer prints before the outer one. For key A the sums are 1, then 2 + 4 = 6, then
    // 7 over 3 rows. B starts from zero with 8 + 16 = 24, and the summary adds up to 31.
    EXPECT_EQ(sums, QStringList({QStringLiteral("tipo I 1"), QStringLiteral("tipo E 6"),
                                 QStringLiteral("key A 7 3"), QStringLiteral("tipo I 24"),
                                 QStringLiteral("key B 24 2"), QStringLiteral("total 31")}));
}

TEST_F(Engine, GrownCellsPushDownWhatLiesBelowAndStretchTheRow) {
    TableSource t = table({{"A", "I", "a long concept name that wraps over several lines", 1}});
    Band& d = data(t, 3);
    d.canGrow = true;
    TextObject& name = text(d, "Name", "[T.\"NAME\"]", 0, 20);
    name.font.size = 6;
    name.canGrow = true;
    TextObject& amount = text(d, "Amount", "[T.\"VAL\"]", 20, 17);
    amount.stretchToBand = true;
    amount.vAlign = VAlign::Center;
    // Lies at 3 mm, just under the name and below the designed height of the band, so it only fits
    // because the band can grow.
    TextObject& below = d.addText(QStringLiteral("Below"), 0, 3, 20, 3, QStringLiteral("below"));
    (void)below;
    text(band(BandKind::Summary, "S", 3), "After", "after");

    const PreparedReport r = report.prepare();
    const PreparedPage& p = r.pages()[0];
    const Item* n =
        findWrapped(p, QStringLiteral("a long concept name that wraps over several lines"));
    const Item* a = findText(p, QStringLiteral("1"));
    const Item* b = findText(p, QStringLiteral("below"));
    const Item* s = findText(p, QStringLiteral("after"));
    ASSERT_TRUE(n && a && b && s);
    // The wrapped height depends on the font, so it is measured and the other positions are
    // derived from it. If the name grew to 9 mm, the amount would be 12 mm high, the cell below
    // would start at 19 mm and the summary at 22 mm.
    const double grown = n->box().height();
    EXPECT_GT(grown, 3.0);
    // The amount stretches with the row (grown by the name and the cell
    // shifted below it) and stays centred in it.
    EXPECT_NEAR(a->box().height(), grown + 3, 0.011);
    // Stretching the box is not enough: the text must move as well. A run still placed for the
    // designed 3 mm would lie above the middle of the grown box.
    const auto run = p.runs(*a).front();
    EXPECT_GT(run.y, a->box().top() + (grown + 3) / 2);
    EXPECT_LT(run.y, a->box().top() + (grown + 3) / 2 + 2);
    // The cell below moves down by the growth; the next band starts under all.
    EXPECT_NEAR(b->box().top(), 10 + grown, 0.011);
    EXPECT_NEAR(s->box().top(), 10 + grown + 3, 0.011);
}

TEST_F(Engine, ChildBandPrintsAfterItsParentsTurnEvenWhenTheParentIsSuppressed) {
    TableSource t = table({{"A", "I", "r1", 1}, {"A", "I", "r2", 2}, {"A", "I", "r3", 3}});
    Band& d = data(t);
    text(d, "Name", "[T.\"NAME\"]");
    Band& child = band(BandKind::Child, "C1", 5);
    Band& grandChild = band(BandKind::Child, "C2", 5);
    d.child = &child;
    // The child bands form a chain, each printed after the one before it, so hiding one link must
    // not hide the links after it.
    child.child = &grandChild;
    text(child, "CT", "child of [T.\"NAME\"]");
    text(grandChild, "GT", "grandchild");
    // Rows count from 0: this hides the parent for r2, and the handler below hides the first child
    // for r3. The handlers hold t by reference and read the row the engine is on.
    d.beforePrint = [&](Band&, bool& print) {
        print = t.row() != 1;
    };
    child.beforePrint = [&](Band&, bool& print) {
        print = t.row() != 2;
    };

    const PreparedReport r = report.prepare();
    // For r2 both children print without their parent, and still show the data of r2. For r3 the
    // grandchild prints although its own parent, C1, is hidden.
    EXPECT_EQ(pageTexts(r, 0),
              QStringList({QStringLiteral("r1"), QStringLiteral("child of r1"),
                           QStringLiteral("grandchild"), QStringLiteral("child of r2"),
                           QStringLiteral("grandchild"), QStringLiteral("r3"),
                           QStringLiteral("grandchild")}));
}

TEST_F(Engine, CancelledOrEmptyReportPrintsNothing) {
    TableSource rows = table({{"A", "I", "r1", 1}});
    TableSource empty = table({});
    bool handlerRan = false;
    Band& d = data(rows);
    text(d, "Name", "[T.\"NAME\"]");
    text(band(BandKind::PageHeader, "PH", 5), "H", "header");
    d.beforePrint = [&](Band&, bool&) {
        handlerRan = true;
    };

    // The report's handler runs before any band, so refusing here must also keep the data band's
    // handler from running.
    report.beforePrint = [](Report&, bool& print) {
        print = false;
    };
    EXPECT_EQ(report.prepare().pageCount(), 0);
    EXPECT_FALSE(handlerRan);

    // The refusal has to go first, or the empty result below would prove nothing about the empty
    // source.
    report.beforePrint = nullptr;
    // Registering T again replaces the table under that name. The band knows its source by name
    // only, so it reads the empty table from now on.
    report.addDataSource(QStringLiteral("T"), &empty);
    EXPECT_EQ(report.prepare().pageCount(), 0);

    // Asked for, an empty report still prints its frame.
    report.printIfEmpty = true;
    const PreparedReport r = report.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(pageTexts(r, 0), QStringList({QStringLiteral("header")}));
    // Still false after the third preparation: the frame prints, but the data band has no row to
    // take its turn for.
    EXPECT_FALSE(handlerRan);
}

TEST_F(Engine, LongGroupBreaksPagesWithoutRepeatingItsHeaderUnlessAsked) {
    // Thirty copies of one row, all with the same key, so the group never ends before the data
    // does.
    std::vector<std::tuple<const char*, const char*, const char*, double>> rows(
        30, {"A", "I", "row", 1});
    TableSource t = table(rows);
    text(band(BandKind::PageHeader, "PH", 10), "PHT", "page [Page#]");
    Band& g = band(BandKind::GroupHeader, "G", 5);
    g.condition = QStringLiteral("T.KEY");
    text(g, "GT", "group header");
    text(data(t), "Name", "[T.NAME]");
    Band& footer = band(BandKind::PageFooter, "PF", 5);
    text(footer, "PFT", "foot [Page#]");

    // The body runs from 20 mm (margin and page header) to 85 mm (footer):
    // 12 rows after the group header on page 1, 13 on page 2, 5 on page 3.
    const PreparedReport r = report.prepare();
    ASSERT_EQ(r.pageCount(), 3);
    EXPECT_EQ(countText(r, QStringLiteral("group header")), 1);
    EXPECT_EQ(countText(r, QStringLiteral("row")), 30);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QStringList texts = pageTexts(r, p);
        EXPECT_EQ(texts.front(), QStringLiteral("page %1").arg(p + 1));
        EXPECT_EQ(texts.back(), QStringLiteral("foot %1").arg(p + 1));
        const Item* f = findText(r.pages()[std::size_t(p)], QStringLiteral("foot %1").arg(p + 1));
        // 100 mm less the 10 mm margin and the 5 mm footer. Page 3 has only five rows, and its
        // footer must stand there too instead of following the last row.
        EXPECT_NEAR(f->box().top(), 85, 1e-4); // at the bottom of the page
    }
    EXPECT_EQ(pageTexts(r, 0).count(QStringLiteral("row")), 12);
    EXPECT_EQ(pageTexts(r, 1).count(QStringLiteral("row")), 13);

    // Asked for, the header opens every page the group runs on.
    g.reprintOnNewPage = true;
    const PreparedReport again = report.prepare();
    EXPECT_EQ(again.pageCount(), 3);
    EXPECT_EQ(countText(again, QStringLiteral("group header")), 3);
    EXPECT_EQ(pageTexts(again, 1).at(1), QStringLiteral("group header"));
}

TEST_F(Engine, GetValueIsAskedBeforeTheKitsOwnNames) {
    TableSource t = table({{"A", "I", "r1", 10}, {"A", "I", "r2", 20}});
    QStringList asked;
    report.setVariable(QStringLiteral("gStDescripcion"), Variant(QStringLiteral("from list")));
    report.setVariable(QStringLiteral("onlyInList"), Variant(QStringLiteral("listed")));
    // The handler answers by setting value. For other names it leaves value alone, and the kit
    // then goes on to its own list, totals and system names.
    report.onGetValue = [&](const QString& name, Variant& value) {
        asked << name;
        if (name == QLatin1String("gStDescripcion"))
            value = Variant(QStringLiteral("from handler"));
    };
    Band& d = data(t);
    text(d, "A", "[gStDescripcion]|[onlyInList]|[T.\"NAME\"]|[Page#]|[Line#]");
    Band& s = band(BandKind::Summary, "S", 5);
    text(s, "B", "[SUM(<T.\"VAL\">,Data)]|[ReportTitle]|[DetailCount]");
    report.title = QStringLiteral("Título");

    const PreparedReport r = report.prepare();
    // The handler wins over the list for gStDescripcion, while onlyInList falls through to it.
    // Line# counts the rows, 1 and 2, and the summary shows 10 + 20 = 30 over 2 details.
    EXPECT_EQ(pageTexts(r, 0), QStringList({QStringLiteral("from handler|listed|r1|1|1"),
                                            QStringLiteral("from handler|listed|r2|1|2"),
                                            QStringLiteral("30|Título|2")}));
    // Fields and system values never reach the handler; everything else does,
    // whole expressions included, before the kit resolves them.
    EXPECT_EQ(asked.count(QStringLiteral("gStDescripcion")), 2);
    EXPECT_EQ(asked.count(QStringLiteral("onlyInList")), 2);
    // An expression is offered as one name, exactly as written between the brackets, so a handler
    // could supply the total itself.
    EXPECT_TRUE(asked.contains(QStringLiteral("SUM(<T.\"VAL\">,Data)")));
    EXPECT_TRUE(asked.contains(QStringLiteral("ReportTitle")));
    for (const QString& name : asked) {
        EXPECT_FALSE(name.contains(QLatin1String("NAME")));
        EXPECT_NE(name, QStringLiteral("Page#"));
        EXPECT_NE(name, QStringLiteral("Line#"));
    }
}

TEST_F(Engine, HandlersChangeObjectsByNameAndHiddenObjectsLeaveTheirPlaceBlank) {
    TableSource t = table({{"A", "I", "r1", 1}, {"A", "E", "r2", 2}});
    Band& d = data(t);
    // The question mark must never print, as the handler sets the text before each row.
    text(d, "Tipo", "?");
    text(d, "Name", "[T.\"NAME\"]", 50);
    // By the time the handler runs, the source already stands on the row about to print, so it can
    // read TIPO from the table.
    d.beforePrint = [&](Band& b, bool&) {
        const bool income = t.fieldValue(QStringLiteral("TIPO")).toString() == QLatin1String("I");
        b.report().object<TextObject>(QStringLiteral("Tipo")).text =
            income ? QStringLiteral("DEVENGADOS") : QStringLiteral("DEDUCCIONES");
        // Assigned on both paths because a change to an object stays for the following rows;
        // setting only false would keep the name hidden from then on.
        b.report().object<TextObject>(QStringLiteral("Name")).visible = income;
    };
    const PreparedReport r = report.prepare();
    EXPECT_EQ(pageTexts(r, 0), QStringList({QStringLiteral("DEVENGADOS"), QStringLiteral("r1"),
                                            QStringLiteral("DEDUCCIONES")}));
    // The second row starts at 10 + 5 = 15 mm, as it would with the name visible.
    EXPECT_NEAR(findText(r.pages()[0], QStringLiteral("DEDUCCIONES"))->box().top(), 15, 1e-4);
    // A wrong name and a right name with the wrong type both throw, so a handler never gets an
    // object it did not ask for.
    EXPECT_THROW(report.object<TextObject>(QStringLiteral("Nope")), rtl::Exception);
    EXPECT_THROW(report.object<LineObject>(QStringLiteral("Tipo")), rtl::Exception);
}

TEST_F(Engine, BoldTagsPrintTheirTextInBold) {
    TableSource t = table({{"A", "I", "r1", 1}});
    TextObject& cell = text(data(t), "Memo32", "<b>Fec Novedad:</b> 01/02/2020", 0, 80);
    cell.htmlTags = true;
    const PreparedReport r = report.prepare();
    const PreparedPage& p = r.pages()[0];
    // The cell is found by its text without the tags: they only split it into runs.
    const Item* it = findText(p, QStringLiteral("Fec Novedad: 01/02/2020"));
    ASSERT_TRUE(it);
    const auto runs = p.runs(*it);
    ASSERT_EQ(runs.size(), 2u);
    // A run holds an index into the report's styles, and the style one into its fonts, so the bold
    // flag is two steps away from the page.
    EXPECT_TRUE(r.fonts()[r.styles()[runs[0].style].font].bold);
    EXPECT_FALSE(r.fonts()[r.styles()[runs[1].style].font].bold);
    EXPECT_EQ(QString::fromUtf8(p.utf8(runs[0].text)), QStringLiteral("Fec Novedad:"));
    // Without the flag the tags are text.
    cell.htmlTags = false;
    EXPECT_EQ(pageTexts(report.prepare(), 0).front(),
              QStringLiteral("<b>Fec Novedad:</b> 01/02/2020"));
}

TEST_F(Engine, NumberCellsKeepTheirValueAndSpreadsheetFormat) {
    TableSource t = table({{"A", "I", "r1", 1234.5}});
    Band& d = data(t);
    // The print format "%2.2n" also decides the spreadsheet format, checked below as "#,##0.00".
    text(d, "Val", "[T.\"VAL\"]").displayFormat = DisplayFormat::format(QStringLiteral("%2.2n"));
    text(d, "Mixed", "NIT: [T.\"VAL\"]", 50);
    const PreparedReport r = report.prepare();
    const PreparedPage& p = r.pages()[0];
    const Item* v = findText(p, QStringLiteral("1,234.50"));
    ASSERT_TRUE(v);
    ASSERT_TRUE(p.value(*v));
    // The cell keeps the number beside the printed text, so a spreadsheet can calculate with
    // 1234.5 and not with the string "1,234.50".
    EXPECT_EQ(*p.value(*v), 1234.5);
    EXPECT_EQ(r.numberFormats()[r.style(*v).numberFormat], QStringLiteral("#,##0.00"));
    // Text around a value makes the cell a text.
    const Item* m = findText(p, QStringLiteral("NIT: 1234.5"));
    ASSERT_TRUE(m);
    EXPECT_FALSE(p.value(*m));
}

TEST_F(Engine, ADisplayFormatChangedBeforePrintGivesItsOwnSpreadsheetFormat) {
    // The spreadsheet format of a cell is kept from row to row; a handler
    // that changes the display format between rows must not get the old one.
    TableSource t = table({{"A", "I", "r1", 1234.5}, {"A", "E", "r2", 2.25}});
    Band& d = data(t);
    TextObject& cell = text(d, "Val", "[T.\"VAL\"]");
    // Changes the one cell object between the rows, so any format kept with it from the first row
    // is out of date at the second.
    d.beforePrint = [&](Band&, bool&) {
        const bool income = t.fieldValue(QStringLiteral("TIPO")).toString() == QLatin1String("I");
        cell.displayFormat = income ? DisplayFormat::format(QStringLiteral("%2.2n"))
                                    : DisplayFormat::formatFloat(QStringLiteral("0.0"));
    };
    const PreparedReport r = report.prepare();
    const PreparedPage& p = r.pages()[0];
    const Item* income = findText(p, QStringLiteral("1,234.50"));
    // 2.25 lies exactly halfway between 2.2 and 2.3, and the format "0.0" rounds it away from
    // zero.
    const Item* deduction = findText(p, QStringLiteral("2.3"));
    ASSERT_TRUE(income);
    ASSERT_TRUE(deduction);
    EXPECT_EQ(r.numberFormats()[r.style(*income).numberFormat], QStringLiteral("#,##0.00"));
    EXPECT_EQ(r.numberFormats()[r.style(*deduction).numberFormat], QStringLiteral("0.0"));
}

TEST_F(Engine, DesignErrorsAreReportedWithTheirName) {
    TableSource t = table({{"A", "I", "r1", 1}});
    Band& d = data(t);
    TextObject& cell = text(d, "Cell", "[T.\"MISSING\"]");
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[T.\"MISSING\"]", "no tiene el campo 'MISSING'"},
        {"[Nobody.\"X\"]", "No existe el origen de datos 'Nobody'"},
        {"[unknownName]", "Nombre desconocido 'unknownName' en 'Cell'"},
        {"[1 +]", "Error en la expresión '1 +'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case puts its text into the same cell and prepares the same report again, so an
        // error in one case must not spoil the next.
        cell.text = QString::fromUtf8(c.text);
        try {
            report.prepare();
            // Reached only when prepare() returns without throwing. The failure is recorded and
            // the loop goes on to the other cases.
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            // Only part of the message is compared. It must name the field, source, name or
            // expression at fault, and for an unknown name also the cell that uses it.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
        // The running state must be cleared on the way out through an exception as well, not only
        // after a complete preparation.
        EXPECT_FALSE(report.state().running);
    }
}

TEST_F(Engine, PicturesFromBlobFieldsAreFittedAndCentred) {
    QImage img(200, 100, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before it is saved.
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // Built directly, as table() has no blob column. Two rows share the same bytes, and the null
    // in the third must print no picture instead of raising an error.
    TableSource t({QStringLiteral("LOGO")}, {{Variant(png)}, {Variant(png)}, {Variant::null()}});
    report.addDataSource(QStringLiteral("T"), &t);
    Band& d = band(BandKind::MasterData, "Data", 20);
    d.dataSource = QStringLiteral("T");
    d.addPicture(QStringLiteral("Logo"), 0, 0, 40, 40).dataField = QStringLiteral("T.\"LOGO\"");
    const PreparedReport r = report.prepare();
    std::vector<Item> images;
    for (const Item& it : r.pages()[0].items())
        if (it.kind == ItemKind::Image)
            images.push_back(it);
    // Two rows with a picture, one without; the picture is stored once.
    ASSERT_EQ(images.size(), 2u);
    // Equal pictures are shared: both items refer to a single stored image.
    EXPECT_EQ(r.images().size(), 1u);
    const QRectF box = images[0].box();
    // The picture is twice as wide as high, so the width limits it: 40 mm wide gives 20 mm high.
    // The remaining 20 mm of the square are split above and below.
    EXPECT_NEAR(box.width(), 40, 0.011);
    EXPECT_NEAR(box.height(), 20, 0.011);
    EXPECT_NEAR(box.top(), 10 + 10, 0.011); // centred in the 40 mm square: 10 mm down
}

TEST_F(Engine, LayoutsGetColumnHeadersOnEveryPageAndSystemValues) {
    // One row more than a page holds, so that the second page shows whether the column header
    // comes back.
    std::vector<std::tuple<const char*, const char*, const char*, double>> rows(14,
                                                                                {"A", "I", "r", 1});
    TableSource t = table(rows);
    report.title = QStringLiteral("REPORTES DE NÓMINA");
    Band& header = band(BandKind::PageHeader, "PageHeaderBand1", 10);
    text(header, "Title", "[ReportTitle]", 0, 60);
    text(header, "Stamp", "[Date] [Time]", 60, 40);
    text(band(BandKind::ColumnHeader, "ColumnHeaderBand1", 5), "Cols", "Usuario");
    text(data(t), "Row", "[Line#]");
    Band& summary = band(BandKind::Summary, "SmmBndResumen", 5);
    text(summary, "Count", "Número de Registros de Detalle: [DetailCount]", 0, 80);
    // A handler may ask for the new page itself, as layouts do.
    summary.beforePrint = [](Band& b, bool&) {
        b.startNewPage = true;
    };

    const PreparedReport r = report.prepare();
    // 80 mm of body less 10 of header and 5 of column header: 13 rows a page.
    ASSERT_EQ(r.pageCount(), 3);
    for (int p = 0; p < r.pageCount(); ++p) {
        SCOPED_TRACE(p);
        const QStringList texts = pageTexts(r, p);
        EXPECT_EQ(texts.at(0), QStringLiteral("REPORTES DE NÓMINA"));
        EXPECT_EQ(texts.at(2), QStringLiteral("Usuario"));
    }
    // The first three texts are title, stamp and column header; what is left is the one row, still
    // numbered 14, so Line# does not restart on a new page.
    EXPECT_EQ(pageTexts(r, 1).mid(3), QStringList({QStringLiteral("14")}));
    EXPECT_EQ(pageTexts(r, 2).back(), QStringLiteral("Número de Registros de Detalle: 14"));
    // The date as the short date, the time as the long time, both of the
    // moment the preparation started.
    const QString stamp = pageTexts(r, 0).at(1);
    // Compared with the time kept in the report, not with the clock, so the test cannot fail when
    // a second passes in between. In this format nn stands for the minutes.
    EXPECT_EQ(stamp, rtl::DateToStr(r.preparedAt) + QLatin1Char(' ') +
                         rtl::FormatDateTime(QStringLiteral("hh:nn:ss"), r.preparedAt));
}

TEST_F(Engine, ProgressCanCancelThePreparation) {
    std::vector<std::tuple<const char*, const char*, const char*, double>> rows(200,
                                                                                {"A", "I", "r", 1});
    TableSource t = table(rows);
    text(data(t, 1), "N", "[T.NAME]");
    int calls = 0;
    // The second call returns false, which must end the preparation with ECancelled. The 200 rows
    // of 1 mm need three pages, so there is plenty left to cancel.
    EXPECT_THROW(report.prepare([&](int, int) { return ++calls < 2; }), ECancelled);
    // The callback must not be asked again once it has refused.
    EXPECT_EQ(calls, 2);
}

} // namespace
