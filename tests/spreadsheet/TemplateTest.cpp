/*
 * Covers how a workbook is made from an .xls template and what happens when the template is
 * missing or unreadable. The good case follows text, a number and a date from the template through
 * the cell handles into the .xlsx written by Flush. The failures must surface as EOleException,
 * name the template path as the caller gave it, and add no workbook to the application.
 */
#include "SpreadsheetFixture.h"
#include "XlsxReadBack.h"
#include "spreadsheet/Application.h"
#include "spreadsheet/Exceptions.h"

#include <QFile>

using namespace fixture;
using spreadsheet::EOleException;

namespace {

// One cell each for a number and a date, and texts with and without an accent, since the kinds are
// stored differently. Cells are given as row, column and value, counted from 1.
const std::vector<XlsSheet> kTwoSheets = {
    {QStringLiteral("Plantilla"),
     {{1, 1, QStringLiteral("PLANILLA ANUALIZADA")},
      {3, 2, 12.5},
      {4, 4, QStringLiteral("Año")},
      {5, 3, QDate(2024, 3, 5)}}},
    {QStringLiteral("Notas"), {{1, 1, QStringLiteral("segunda")}}},
};

} // namespace

using TemplateTest = SpreadsheetTest;

TEST_F(TemplateTest, AddKeepsTheTemplateValuesThroughTheWrite) {
    makeTemplate(kTwoSheets);
    auto app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
    // Windows paths ignore case; the template is found all the same.
    auto book =
        app.Workbooks().Add(QStringLiteral("c:\\QUELTA\\pirk\\NM\\wrk\\qplanillaanualizada.xls"));
    ASSERT_EQ(book.Count(), 2);
    EXPECT_EQ(book.WorkSheets(1).Name(), QStringLiteral("Plantilla"));
    EXPECT_EQ(book.WorkSheets(2).Name(), QStringLiteral("Notas"));

    // Cells of the application address the first sheet of the new workbook.
    EXPECT_EQ(app.Cells(1, 1).Value(), rtl::Variant(QStringLiteral("PLANILLA ANUALIZADA")));
    // The type is checked apart from the number, because a text "12.5" might convert to the same
    // value.
    EXPECT_EQ(app.Cells(3, 2).Value().type(), rtl::VarType::Double);
    EXPECT_EQ(app.Cells(3, 2).Value().toDouble(), 12.5);
    EXPECT_EQ(app.Cells(4, 4).Value(), rtl::Variant(QStringLiteral("Año")));
    EXPECT_EQ(app.Cells(5, 3).Value().type(), rtl::VarType::Date);
    EXPECT_EQ(app.Cells(5, 3).Value().toDateTime(), rtl::EncodeDate(2024, 3, 5));
    // A cell the template does not hold reads as empty and is no error.
    EXPECT_TRUE(app.Cells(2, 2).Value().isEmpty());
    EXPECT_EQ(book.WorkSheets(2).Cells(1, 1).Value(), rtl::Variant(QStringLiteral("segunda")));

    // Flush writes nothing for a hidden application, so it has to be shown first.
    app.SetVisible(true);
    app.Flush();
    const XlsxBook out = readXlsx(book.FilePath());
    ASSERT_EQ(out.sheets.size(), 2u);
    EXPECT_EQ(out.sheets[0].name, QStringLiteral("Plantilla"));
    EXPECT_EQ(out.sheets[1].name, QStringLiteral("Notas"));
    // Counted from 0, unlike the index of WorkSheets.
    EXPECT_EQ(out.activeSheet, 0);
    EXPECT_EQ(out.at(0, 1, 1).text, QStringLiteral("PLANILLA ANUALIZADA"));
    EXPECT_EQ(out.at(0, 3, 2).type, QStringLiteral("n"));
    EXPECT_EQ(out.at(0, 3, 2).text, QStringLiteral("12.5"));
    EXPECT_EQ(out.at(0, 4, 4).text, QStringLiteral("Año"));
    // A date travels as its day number, which is the value of TDateTime; the format checked next
    // is what makes it show as a date.
    EXPECT_EQ(out.at(0, 5, 3).text, QString::number(rtl::EncodeDate(2024, 3, 5).value()));
    EXPECT_EQ(out.at(0, 5, 3).numFmtId, 14);
    EXPECT_EQ(out.at(1, 1, 1).text, QStringLiteral("segunda"));
}

TEST_F(TemplateTest, MissingTemplateIsAnAutomationErrorNamingThePath) {
    auto app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
    try {
        app.Workbooks().Add(kTemplatePath);
        FAIL() << "no error";
    } catch (const EOleException& e) {
        // The message holds two paths, the one passed to Add and the local one it was mapped to.
        EXPECT_TRUE(e.message().contains(kTemplatePath)) << e.message().toStdString();
        // Where it was looked for, so that the user can put it there.
        EXPECT_TRUE(e.message().contains(driveC + QStringLiteral("/Quelta/Pirk/nm/wrk/"
                                                                 "QPlanillaAnualizada.xls")))
            << e.message().toStdString();
    }
    // The failed Add leaves no half-made workbook behind. Cells then has no sheet to address and
    // raises EOleException, not the variant error of an unassigned handle, as the application
    // itself exists.
    EXPECT_EQ(app.Workbooks().Count(), 0);
    EXPECT_FALSE(app.Visible());
    EXPECT_THROW(app.Cells(1, 1), EOleException);
}

TEST_F(TemplateTest, UnreadableTemplateIsAnAutomationErrorNamingThePath) {
    struct Case {
        const char* what;
        // The explicit lengths matter for the zip row: its padding consists of zero bytes, which a
        // plain C string would end at.
        QByteArray bytes;
    } cases[] = {
        {"empty file", {}},
        {"text", "no es un libro"},
        // An .xlsx (a zip archive) is not read as a template.
        {"zip archive", QByteArray("PK\x03\x04", 4) + QByteArray(600, '\0')},
        {"truncated .xls", makeXls(kTwoSheets).left(700)},
    };
    // Creates the folder and a valid template, which the rows then overwrite one after another.
    makeTemplate(kTwoSheets);
    const QString local = driveC + QStringLiteral("/Quelta/Pirk/nm/wrk/QPlanillaAnualizada.xls");
    auto app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(local);
        // Truncating keeps the bytes of a longer file from staying behind the new ones.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing flushes the bytes to disk before Add reads them.
        f.close();
        try {
            app.Workbooks().Add(kTemplatePath);
            // Unlike FAIL(), this does not return, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const EOleException& e) {
            // Just the start is compared; the reason after the colon may differ from row to row.
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("No se puede leer la plantilla \"%1\": ").arg(kTemplatePath)))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(app.Workbooks().Count(), 0);
}
