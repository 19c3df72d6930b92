#include "FileModes.h"
#include "SpreadsheetFixture.h"
#include "StandardErrorCapture.h"
#include "XlsxReadBack.h"
#include "spreadsheet/Application.h"
#include "spreadsheet/Exceptions.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>

#include <csignal>

using namespace fixture;
using spreadsheet::EOleException;

namespace {

// The one text here lies outside the cells the tests write, so finding it in the output proves
// that template content is carried over.
const std::vector<XlsSheet> kTemplate = {
    {QStringLiteral("Hoja1"), {{1, 1, QStringLiteral("PLANILLA ANUALIZADA")}}},
};

// As the export writes a cell: the font's size, bold where said, the value.
void write(spreadsheet::Range cell, const rtl::Variant& value, bool bold = false) {
    // Size, weight and value are set separately, so a single cell makes several changes before any
    // write happens.
    cell.Font().SetSize(8);
    if (bold)
        cell.Font().SetBold(true);
    cell.SetValue(value);
}

// Lets the posted writes run, as when an event handler returns.
void returnToEventLoop() {
    // The tests run no event loop of their own, so posted writes wait until this call.
    QCoreApplication::processEvents();
}

} // namespace

class ShowTest : public SpreadsheetTest {
protected:
    void SetUp() override {
        SpreadsheetTest::SetUp();
        makeTemplate(kTemplate);
    }
    // Gives an empty string unless the folder holds exactly one file. Hidden files count, so a
    // temporary file left behind makes the result differ from the path expected.
    QString onlyFile() const {
        const QStringList files = outputFiles();
        return files.size() == 1 ? outputFolder + u'/' + files[0] : QString();
    }
};

TEST_F(ShowTest, CellsWrittenAfterShowingLandInTheFileOpened) {
    auto app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
    auto book = app.Workbooks().Add(kTemplatePath);
    book.WorkSheets(1).SetName(QStringLiteral("PlanillaAnualizada"));
    app.SetVisible(true);
    // Shown first, filled afterwards: nothing is written before control
    // returns to the event loop, and then the final state is.
    const rtl::TDateTime today = rtl::Date();
    write(app.Cells(2, 15), today, true);
    write(app.Cells(11, 1), QStringLiteral("INGRESOS "), true);
    write(app.Cells(12, 1), QStringLiteral("100"));
    write(app.Cells(12, 2), QStringLiteral("SUELDO BÁSICO"));
    write(app.Cells(12, 4), 1234.56);
    write(app.Cells(12, 5), 0);
    write(app.Cells(12, 6), -7.25);
    write(app.Cells(13, 2), QStringLiteral("=SUM(A1:A9)"));
    // Set without the helper, so that the font stays at the default checked below. The 0.5 is
    // noon.
    app.Cells(14, 3).SetValue(rtl::EncodeDate(2024, 1, 31) + 0.5);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(outputFiles().isEmpty());

    returnToEventLoop();
    ASSERT_EQ(opened.size(), 1);
    // The name is the template's base name, a number and the new extension; the template itself is
    // not the file written.
    EXPECT_EQ(opened[0], outputFolder + QStringLiteral("/QPlanillaAnualizada1.xlsx"));
    EXPECT_EQ(book.FilePath(), opened[0]);
    EXPECT_EQ(outputFiles(), QStringList{QStringLiteral("QPlanillaAnualizada1.xlsx")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    const XlsxBook out = readXlsx(opened[0]);
    ASSERT_EQ(out.sheets.size(), 1u);
    EXPECT_EQ(out.sheets[0].name, QStringLiteral("PlanillaAnualizada"));
    EXPECT_EQ(out.at(0, 1, 1).text, QStringLiteral("PLANILLA ANUALIZADA")); // the template's
    // Type "n" is a number and "s" a shared string. Dates are stored as numbers, so just the
    // format tells them apart: 0 for plain values, 14 for a date, 22 for a date with a time.
    // QString::number keeps six significant digits by default: 45322.5 for noon on 2024-01-31 just
    // fits, while a quarter of a day would be rounded.
    struct Expected {
        int row, column;
        const char* type;
        QString text;
        double fontSize;
        bool bold;
        int numFmtId;
    } expected[] = {
        {2, 15, "n", QString::number(today.value()), 8, true, 14},
        {11, 1, "s", QStringLiteral("INGRESOS "), 8, true, 0},
        // Digits written as text stay text, and so does a leading "=".
        {12, 1, "s", QStringLiteral("100"), 8, false, 0},
        {12, 2, "s", QStringLiteral("SUELDO BÁSICO"), 8, false, 0},
        {12, 4, "n", QStringLiteral("1234.56"), 8, false, 0},
        {12, 5, "n", QStringLiteral("0"), 8, false, 0},
        {12, 6, "n", QStringLiteral("-7.25"), 8, false, 0},
        {13, 2, "s", QStringLiteral("=SUM(A1:A9)"), 8, false, 0},
        // A date with a time of day shows both; the font is the default.
        {14, 3, "n", QString::number(rtl::EncodeDate(2024, 1, 31).value() + 0.5), 11, false, 22},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << e.row << "," << e.column);
        // The sheet index counts from 0 here, rows and columns from 1.
        const XlsxCell c = out.at(0, e.row, e.column);
        EXPECT_EQ(c.type, QString::fromLatin1(e.type));
        EXPECT_EQ(c.text, e.text);
        EXPECT_EQ(c.fontSize, e.fontSize);
        EXPECT_EQ(c.bold, e.bold);
        EXPECT_EQ(c.numFmtId, e.numFmtId);
    }
}

TEST_F(ShowTest, LaterChangesRewriteTheFileWithoutOpeningItAgain) {
    auto app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
    app.Workbooks().Add(kTemplatePath);
    app.SetVisible(true);
    app.Cells(3, 3).SetValue(1.5);
    returnToEventLoop();
    // The application is still visible, so this change alone posts another write; it goes to the
    // same file.
    app.Cells(3, 3).SetValue(2.5);
    returnToEventLoop();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(readXlsx(opened[0]).at(0, 3, 3).text, QStringLiteral("2.5"));
    EXPECT_EQ(outputFiles().size(), 1);
}

TEST_F(ShowTest, AWorkbookShownFirstGetsThePermissionsTheUmaskGives) {
    // A workbook was published with the permissions of the temporary file it
    // was written to, readable by its owner alone, while an exported PDF
    // beside it was readable by all. A rewrite keeps what the file has.
    for (const testsupport::UmaskCase& c : testsupport::kUmaskCases) {
        SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << c.umask);
        const testsupport::ScopedUmask mask(c.umask);
        auto app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
        auto book = app.Workbooks().Add(kTemplatePath);
        app.SetVisible(true);
        app.Cells(3, 3).SetValue(1.5);
        app.Flush();
        EXPECT_EQ(testsupport::permissionBits(book.FilePath()), c.mode);

        ASSERT_TRUE(QFile::setPermissions(book.FilePath(), QFileDevice::ReadOwner |
                                                               QFileDevice::WriteOwner |
                                                               QFileDevice::ReadGroup));
        app.Cells(3, 3).SetValue(2.5);
        app.Flush();
        EXPECT_EQ(readXlsx(book.FilePath()).at(0, 3, 3).text, QStringLiteral("2.5"));
        EXPECT_EQ(testsupport::permissionBits(book.FilePath()), 0640);
    }
}

TEST_F(ShowTest, HiddenApplicationWritesNothing) {
    {
        auto app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
        app.Workbooks().Add(kTemplatePath);
        app.Cells(3, 3).SetValue(1.5);
        // Flush, the event loop and the release of the handles at the end of the block are all
        // tried; none may write while the application is hidden.
        app.Flush();
        returnToEventLoop();
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(ShowTest, ReleasingTheLastHandleWritesWhatIsPending) {
    {
        auto app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
        app.Workbooks().Add(kTemplatePath);
        auto cell = app.Cells(4, 4);
        app.SetVisible(true);
        // Drops the application handle alone. If that released the application, the write would
        // happen here, before the cell has its value.
        app = {};
        // The cell's handle still holds the application.
        cell.SetValue(QStringLiteral("último"));
        EXPECT_TRUE(opened.isEmpty());
    }
    // The block's end destroyed the last handle, and the write was done by then, without a turn of
    // the event loop.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(readXlsx(opened[0]).at(0, 4, 4).text, QStringLiteral("último"));
    returnToEventLoop(); // the write posted by the released application is gone
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(ShowTest, EachWorkbookGetsAFileOfItsOwn) {
    // A file of that name from an earlier session is left alone.
    QFile earlier(outputFolder + QStringLiteral("/QPlanillaAnualizada1.xlsx"));
    // The fixture sets the path of the output folder but does not create it.
    ASSERT_TRUE(QDir().mkpath(outputFolder));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    auto first = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
    auto second = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
    // Number 1 is taken by the file on disk. Numbers 2 to 4 are given out by Add, before any file
    // is written and across both applications, so a name is reserved as soon as the workbook
    // exists.
    EXPECT_EQ(first.Workbooks().Add(kTemplatePath).Name(), QStringLiteral("QPlanillaAnualizada2"));
    EXPECT_EQ(second.Workbooks().Add(kTemplatePath).Name(), QStringLiteral("QPlanillaAnualizada3"));
    EXPECT_EQ(first.Workbooks().Add(kTemplatePath).Name(), QStringLiteral("QPlanillaAnualizada4"));
    first.SetVisible(true);
    second.SetVisible(true);
    returnToEventLoop();
    // Two workbooks of the first application and one of the second. Their handles were
    // temporaries, so the applications keep the workbooks alive.
    EXPECT_EQ(opened.size(), 3);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
}

TEST_F(ShowTest, FailedWriteKeepsThePreviousFileAndLeavesNoTemporary) {
    auto app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
    app.Workbooks().Add(kTemplatePath);
    app.SetVisible(true);
    app.Cells(3, 3).SetValue(QStringLiteral("antes"));
    // Writes at once, which gives the failed write below an earlier file to preserve.
    app.Flush();
    const QString file = onlyFile();
    ASSERT_FALSE(file.isEmpty());

    // Longer than a cell may hold: the writer refuses it half-way.
    app.Cells(3, 3).SetValue(QString(40000, u'x'));
    try {
        app.Flush();
        FAIL() << "no error";
    } catch (const EOleException& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("No se pudo escribir la hoja de cálculo \"QPlanillaAnualizada1\": ")))
            << e.message().toStdString();
        // The limit may be printed with or without a thousands separator, so both forms are
        // accepted.
        EXPECT_TRUE(e.message().contains(QStringLiteral("32767")) ||
                    e.message().contains(QStringLiteral("32,767")))
            << e.message().toStdString(); // the library's own reason
    }
    // The same path as before also means that no second file, hidden or not, is left in the
    // folder.
    EXPECT_EQ(onlyFile(), file);
    EXPECT_EQ(readXlsx(file).at(0, 3, 3).text, QStringLiteral("antes"));

    // The deferred write of the same change reports instead of throwing.
    returnToEventLoop();
    // The failed Flush did not discard the change: the posted write tries again, fails the same
    // way and reports once.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("QPlanillaAnualizada1")))
        << errors[0].toStdString();
    EXPECT_EQ(onlyFile(), file);
}

TEST_F(ShowTest, WriteCutShortByTheFileSystemKeepsThePreviousFile) {
    auto app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
    app.Workbooks().Add(kTemplatePath);
    app.SetVisible(true);
    app.Cells(3, 3).SetValue(QStringLiteral("antes"));
    app.Flush();
    const QString file = onlyFile();
    ASSERT_FALSE(file.isEmpty());
    for (int row = 1; row <= 2000; ++row)
        app.Cells(row, 2).SetValue(row * 1.5);

    // A file-size limit stands in for a full disk: the archive breaks off
    // half-way through, after the temporary file has been created.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    testsupport::StandardErrorCapture err;
    try {
        app.Flush();
    } catch (const EOleException& e) {
        threw = true;
        // The system's reason, as the disk's would be; the library printed
        // its own "[ERROR]" lines on standard error besides.
        EXPECT_EQ(e.message(),
                  QStringLiteral("No se pudo escribir la hoja de cálculo \"QPlanillaAnualizada1\": "
                                 "el archivo supera el tamaño máximo permitido."));
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(err.text(), QByteArray());
    EXPECT_TRUE(threw);
    EXPECT_EQ(onlyFile(), file);
    EXPECT_EQ(readXlsx(file).at(0, 3, 3).text, QStringLiteral("antes"));
}

TEST_F(ShowTest, TextsXmlCannotHoldAreLeftOutSoTheWorkbookOpens) {
    // U+FFFE in a value made the sheet's XML ill-formed; the file was
    // reported written all the same.
    auto app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
    app.Workbooks().Add(kTemplatePath);
    app.Cells(12, 2).SetValue(QStringLiteral("SUELDO") + QChar(0xFFFE) + QStringLiteral(" B") +
                              QChar(0xFFFF) + QChar(0xDC00) + QChar(0x01) +
                              QStringLiteral("ÁSICO"));
    app.SetVisible(true);
    app.Flush();
    const QString file = onlyFile();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(readXlsx(file).at(0, 12, 2).text, QStringLiteral("SUELDO BÁSICO"));
}

TEST_F(ShowTest, UnusableOutputFolderIsReported) {
    // With a plain file at that path, the folder cannot be created.
    QFile blocker(outputFolder); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
    app.Workbooks().Add(kTemplatePath);
    app.SetVisible(true);
    returnToEventLoop();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(outputFolder)) << errors[0].toStdString();
    EXPECT_TRUE(opened.isEmpty());
    // The same failure is reported from the event loop and thrown from Flush. The change is still
    // pending, or Flush would have nothing to write.
    EXPECT_THROW(app.Flush(), EOleException);
}

TEST_F(ShowTest, DesktopThatCannotOpenTheFileIsReported) {
    // The fixture's opener returns this flag, so the write succeeds and just the opening fails.
    openSucceeds = false;
    auto app = spreadsheet::createApplication(QStringLiteral("Excel.Application"));
    auto book = app.Workbooks().Add(kTemplatePath);
    app.SetVisible(true);
    returnToEventLoop();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(book.FilePath())) << errors[0].toStdString();
    // The file stays on disk even though it could not be opened, and the message names its path so
    // that the user can find it.
    EXPECT_TRUE(QFileInfo::exists(book.FilePath()));
}
