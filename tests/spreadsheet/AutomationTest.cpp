/*
 * Exercises the handles for application, workbook, sheet, cell and font, and the limits they
 * enforce. The fixture writes a template with two sheets and opens a workbook from it, so a test
 * starts with live handles. Refused input raises EOleException and must leave the previous state
 * readable, while a handle without an object raises rtl::EVariantError. The application is not
 * made visible in the fixture tests, so they look at the state in memory and not at files.
 */
#include "SpreadsheetFixture.h"
#include "spreadsheet/Application.h"
#include "spreadsheet/Exceptions.h"

#include <limits>

using namespace fixture;
using spreadsheet::EOleException;

namespace {

// The second sheet gives the rename test a name to clash with and makes index 3 the first one past
// the end. The text in the first cell shows whether a refused value has changed anything.
const std::vector<XlsSheet> kSheets = {
    {QStringLiteral("Hoja1"), {{1, 1, QStringLiteral("título")}}},
    {QStringLiteral("Notas"), {}},
};

} // namespace

class AutomationTest : public SpreadsheetTest {
protected:
    // The base has to run first: it sets the folder that makeTemplate writes to and installs the
    // environment with drive C:. The template must exist before Add reads it.
    void SetUp() override {
        SpreadsheetTest::SetUp();
        makeTemplate(kSheets);
        app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
        book = app.Workbooks().Add(kTemplatePath);
    }
    // As members of the derived class, the handles are destroyed before the base restores the
    // previous environment.
    spreadsheet::Application app;
    spreadsheet::Workbook book;
};

TEST(Automation, OnlyTheSpreadsheetApplicationIsKnown) {
    // The application's name is matched without regard to case.
    EXPECT_TRUE(spreadsheet::createApplication(QStringLiteral("excel.APPLICATION")).isAssigned());
    try {
        spreadsheet::createApplication(QStringLiteral("Word.Application"));
        FAIL() << "no error";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No hay ninguna aplicación de automatización "
                                              "registrada como \"Word.Application\"."));
    }
}

TEST(Automation, UnassignedHandlesRefuseEveryMember) {
    // As a variant that was never given an object: the export's globals
    // before its first run.
    EXPECT_THROW(spreadsheet::Application().Workbooks(), rtl::EVariantError);
    EXPECT_THROW(spreadsheet::Application().SetVisible(true), rtl::EVariantError);
    EXPECT_THROW(spreadsheet::Workbooks().Add(kTemplatePath), rtl::EVariantError);
    EXPECT_THROW(spreadsheet::Workbook().WorkSheets(1), rtl::EVariantError);
    EXPECT_THROW(spreadsheet::Worksheet().SetName(QStringLiteral("x")), rtl::EVariantError);
    EXPECT_THROW(spreadsheet::Range().SetValue(1), rtl::EVariantError);
    EXPECT_THROW(spreadsheet::Font().SetSize(8), rtl::EVariantError);
}

TEST_F(AutomationTest, CellsAreOneBasedWithinTheSheet) {
    // The limits are those of the .xlsx grid, 1048576 rows by 16384 columns, although the template
    // is an .xls.
    struct Case {
        int row, column;
        bool valid;
    } cases[] = {
        {1, 1, true},   {1048576, 16384, true}, {0, 1, false},     {1, 0, false},
        {-1, 5, false}, {1048577, 1, false},    {1, 16385, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        if (c.valid) {
            // The two lines go different ways, through the application and through the second
            // sheet, so both have to number cells alike.
            EXPECT_EQ(app.Cells(c.row, c.column).Row(), c.row);
            EXPECT_EQ(book.WorkSheets(2).Cells(c.row, c.column).Column(), c.column);
        } else {
            EXPECT_THROW(app.Cells(c.row, c.column), EOleException);
            EXPECT_THROW(book.WorkSheets(2).Cells(c.row, c.column), EOleException);
        }
    }
}

TEST_F(AutomationTest, WorkSheetsIndexIsOneBased) {
    EXPECT_EQ(book.WorkSheets(1).Name(), QStringLiteral("Hoja1"));
    EXPECT_THROW(book.WorkSheets(0), EOleException);
    EXPECT_THROW(book.WorkSheets(3), EOleException);
}

TEST_F(AutomationTest, SheetNamesFollowTheSpreadsheetRules) {
    struct Case {
        QString name;
        bool valid;
    } cases[] = {
        {QStringLiteral("PlanillaAnualizada"), true},
        {QString(31, u'x'), true},
        {QString(32, u'x'), false},
        {QString(), false},
        {QStringLiteral("it's"), true},
        {QStringLiteral("'x"), false},
        {QStringLiteral("x'"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("[x]"), false},
        {QStringLiteral("a:b"), false},
        {QStringLiteral("a?"), false},
        {QStringLiteral("a*"), false},
        // Another sheet's name in any case; the sheet's own name is fine.
        {QStringLiteral("NOTAS"), false},
        {QStringLiteral("HOJA1"), true},
    };
    // The first sheet is the one renamed; Notas stays as it is, so NOTAS clashes with it, while
    // HOJA1 differs from the sheet's own name by case alone.
    auto sheet = book.WorkSheets(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString before = sheet.Name();
        if (c.valid) {
            sheet.SetName(c.name);
            EXPECT_EQ(sheet.Name(), c.name);
            // Puts the name back so that the next row starts from Hoja1; the HOJA1 row depends on
            // it.
            sheet.SetName(QStringLiteral("Hoja1"));
        } else {
            EXPECT_THROW(sheet.SetName(c.name), EOleException);
            EXPECT_EQ(sheet.Name(), before);
        }
    }
}

TEST_F(AutomationTest, RefusedFontSizesAndValuesLeaveTheCellAsItWas) {
    auto cell = app.Cells(1, 1);
    cell.Font().SetSize(8.5);
    // NaN needs its own row: comparisons with it are false, so a check of the form "below the
    // minimum or above the maximum" would let it pass.
    for (double size : {0.0, 0.5, 409.5, -8.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(cell.Font().SetSize(size), EOleException);
        EXPECT_EQ(cell.Font().Size(), 8.5);
    }
    // Raw bytes are no cell value.
    EXPECT_THROW(cell.SetValue(QByteArray("\x01\x02")), EOleException);
    EXPECT_EQ(cell.Value(), rtl::Variant(QStringLiteral("título")));
}

TEST_F(AutomationTest, EmptyAndNullClearTheValueButKeepTheFont) {
    auto cell = app.Cells(1, 1);
    cell.Font().SetBold(true);
    cell.SetValue(rtl::Variant::null());
    // A null written to the cell reads back as empty.
    EXPECT_TRUE(cell.Value().isEmpty());
    // Asks through a new handle, which shows that the font belongs to the sheet's cell and not to
    // the handle.
    EXPECT_TRUE(app.Cells(1, 1).Font().Bold());
}
