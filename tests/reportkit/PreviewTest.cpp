// The preview window on the offscreen platform.
#include "../rtl/TestLocale.h"
#include "SampleReport.h"
#include "preview/PageView.h"
#include "reportkit/PageSetupDialog.h"
#include "reportkit/PreviewWindow.h"
#include "reportkit/PrinterSetupDialog.h"
#include "rtl/WriteTarget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace reportkit;
using rtl::Variant;

namespace {

// The sample report with `groups` cost centres, one page each.
struct ManyPages : SampleReport {
    // One row per group, so group g, counted from 0, stands on page index g: g = 11 has code 111,
    // the name "Centro 12" and the amount 12,000. Only g = 7 has the concept "Prima única", which
    // gives the search test a text with a single hit.
    explicit ManyPages(int groups) {
        std::vector<std::vector<Variant>> data;
        for (int g = 0; g < groups; ++g)
            data.push_back(
                {Variant(QString::number(100 + g)), Variant(QStringLiteral("Centro %1").arg(g + 1)),
                 Variant(1),
                 Variant(g == 7 ? QStringLiteral("Prima única") : QStringLiteral("Sueldo")),
                 Variant(1000.0 * (g + 1))});
        // `rows` keeps ownership and the report gets a bare pointer. Assigning here destroys the
        // source that `rows` held before, so the new one must be registered below before the
        // report is prepared.
        rows = std::make_unique<TableSource>(
            QStringList{QStringLiteral("COD_CCOS"), QStringLiteral("NOM_CCOS"),
                        QStringLiteral("COD_CONC"), QStringLiteral("NOM_CONC"),
                        QStringLiteral("VAL_ACU1")},
            std::move(data));
        report.addDataSource(QStringLiteral("CdsAgrCcos"), rows.get());
    }
};

// Blanks are shrunk to one, so callers can match "Page 1 size: 792 x 612 pts" whatever padding
// pdfinfo uses. `extra` goes before the file name.
QString pdfInfo(const QString& file, const QStringList& extra = {}) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), extra + QStringList{file});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = rtl::formatSettings();
        rtl::setFormatSettings(englishSettings());
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<PreviewWindow>(sample.report.prepare());
        // Error messages are collected in `errors`, where the tests count and read them. The
        // handler captures the fixture, so the window must not outlive it.
        window->setErrorHandler([this](const QString& m) { errors << m; });
        window->resize(900, 700);
        window->show();
        // Lets the events of resize() and show() be handled, so that the viewport has its real
        // size before a test measures it.
        QApplication::processEvents();
    }
    void TearDown() override {
        // `errors` is declared after `window` and would be destroyed before it. Resetting here
        // makes the window go first, while all that its handler refers to still exists.
        window.reset();
        rtl::setFormatSettings(saved_);
    }
    // Looked up by type among the window's children. The window owns the view, so the pointer must
    // not be used after TearDown.
    PageView* view() const { return window->findChild<PageView*>(); }

    QTemporaryDir dir;
    // Must outlive the window, because the page setup test hands the window a pointer to this
    // report.
    ManyPages sample{20};
    std::unique_ptr<PreviewWindow> window;
    QStringList errors;
    rtl::FormatSettings saved_;
};

TEST_F(Preview, OpensAtFullSizeOnTheFirstPageAndPaintsOnlyWhatShows) {
    ASSERT_EQ(window->pageCount(), 20);
    EXPECT_EQ(window->currentPage(), 0);
    // Full size means one inch of paper per logical inch of screen: at 96 dpi that is 96 / 25.4,
    // about 3.78 pixels per mm.
    EXPECT_NEAR(window->pixelsPerMm(), window->logicalDpiX() / 25.4, 1e-9);
    // repaint() paints at once, where update() would only queue it, so the count read next is up
    // to date.
    view()->viewport()->repaint();
    // Twenty pages, but at 100 % only the first shows in the window.
    EXPECT_GE(view()->pagesPainted(), 1);
    EXPECT_LE(view()->pagesPainted(), 4);
    EXPECT_FALSE(window->editingAllowed());
    EXPECT_FALSE(window->action(QStringLiteral("edit"))->isEnabled());
}

TEST_F(Preview, NavigatesPagesAndZooms) {
    // Pages count from 0, so this is the sixth page. The steps below go 5, 6, then twice back to
    // 4, and the last of twenty pages is 19.
    window->goToPage(5);
    EXPECT_EQ(window->currentPage(), 5);
    window->action(QStringLiteral("nextPage"))->trigger();
    EXPECT_EQ(window->currentPage(), 6);
    window->action(QStringLiteral("priorPage"))->trigger();
    window->action(QStringLiteral("priorPage"))->trigger();
    EXPECT_EQ(window->currentPage(), 4);
    window->action(QStringLiteral("lastPage"))->trigger();
    EXPECT_EQ(window->currentPage(), 19);
    window->action(QStringLiteral("firstPage"))->trigger();
    EXPECT_EQ(window->currentPage(), 0);

    // The view keeps a gap on both sides of the page, so the width left for paper is the viewport
    // less two gaps.
    const int room = view()->viewport()->width() - 2 * PageView::gap;
    window->setZoomMode(PreviewWindow::ZoomMode::FitWidth);
    // The page is 279.4 mm wide. With 800 pixels of room the scale would be 800 / 279.4, about
    // 2.86 pixels per mm; one pixel is allowed for rounding.
    EXPECT_NEAR(window->pixelsPerMm() * 279.4, room, 1.0);
    window->setZoomMode(PreviewWindow::ZoomMode::FitPage);
    const int height = view()->viewport()->height() - 2 * PageView::gap;
    // The whole page has to fit, so height and width are both upper limits: the page may fill one
    // and leave space in the other.
    EXPECT_LE(window->pixelsPerMm() * 215.9, height + 1.0);
    EXPECT_LE(window->pixelsPerMm() * 279.4, room + 1.0);
    // A percentage also ends the fit mode; otherwise the scale would still follow the window's
    // size.
    window->setZoomPercent(200);
    EXPECT_NEAR(window->pixelsPerMm(), 2 * window->logicalDpiX() / 25.4, 1e-9);
}

TEST_F(Preview, OutlineEntriesJumpToTheirPages) {
    QTreeWidget* tree = window->outlineTree();
    ASSERT_EQ(tree->topLevelItemCount(), 20);
    EXPECT_TRUE(tree->isVisible());
    // With one group per page, entry and page share an index: entry 11 is "Centro 12" on page 11.
    QTreeWidgetItem* twelfth = tree->topLevelItem(11);
    EXPECT_EQ(twelfth->text(0), QStringLiteral("Centro 12"));
    // Emitting the signal stands in for a mouse click. The window's handler has run by the time
    // this returns, so the page can be checked at once.
    emit tree->itemClicked(twelfth, 0);
    EXPECT_EQ(window->currentPage(), 11);
}

TEST_F(Preview, FindMarksEveryHitAndGoesToThem) {
    EXPECT_EQ(window->find(QStringLiteral("prima ÚNICA")), 1); // letter case ignored
    EXPECT_EQ(window->currentPage(), 7);
    // This heading prints once on each page, hence twenty hits. The names "Centro 1" to "Centro
    // 20" do not match it.
    EXPECT_EQ(window->find(QStringLiteral("Centro de Costos")), 20);
    EXPECT_EQ(window->hits()[0].page, 0);
    // A new search starts at hit 0, even though the last one left the view on page 7, so the next
    // hit is 1.
    window->findNext();
    EXPECT_EQ(window->currentHit(), 1);
    EXPECT_EQ(window->currentPage(), 1);
    window->findPrevious();
    // The first step back goes from hit 1 to 0, this one from 0 to 19.
    window->findPrevious();
    EXPECT_EQ(window->currentHit(), 19); // wraps round
    EXPECT_EQ(window->currentPage(), 19);
    EXPECT_EQ(window->find(QStringLiteral("nada parecido")), 0);
}

TEST_F(Preview, PrintsEachPageAtItsOwnPaperSize) {
    // Two pages of other sizes added to the prepared report.
    PreparedReport mixed = sample.report.prepare();
    // Keeps the first two landscape Letter pages, so the A4 page added below becomes the third.
    mixed.pages().resize(2);
    PreparedPage a4(PageSettings::of(PaperSize::A4, Orientation::Portrait));
    a4.addRect(QRectF(10, 10, 50, 20), 0);
    mixed.pages().push_back(std::move(a4));
    window->setPreparedReport(std::move(mixed));
    QPrinter printer(QPrinter::HighResolution);
    // Printing into a PDF file needs no printer on the machine, and lets pdfinfo measure the
    // pages.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath(QStringLiteral("impreso.pdf"));
    printer.setOutputFileName(file);
    window->print(printer);
    // With -f and -l pdfinfo prints a size line for each page of the range instead of one for the
    // document.
    const QString info = pdfInfo(file, {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("3")});
    EXPECT_TRUE(info.contains(QLatin1String("Pages: 3"))) << info.toStdString();
    // 11 x 8.5 inches at 72 points each.
    EXPECT_TRUE(info.contains(QLatin1String("Page 1 size: 792 x 612 pts"))) << info.toStdString();
    // A4 is 210 mm wide: 210 / 25.4 * 72 = 595.28 points. Only the whole part is compared, so
    // rounding does not matter.
    EXPECT_TRUE(info.contains(QLatin1String("Page 3 size: 595"))) << info.toStdString();
}

TEST_F(Preview, ExportsSavesAndOpensThroughItsCommands) {
    QString answer;
    // Stands in for the file dialog. `answer` is captured by reference, so assigning to it sets
    // what the next command gets; an empty string means the choice was cancelled.
    window->setFileChooser([&](const QString&, const QString&, bool) { return answer; });
    // Typed without an extension: each command adds its own, so one answer yields a .pdf, an .xlsx
    // and a .qtirpt file.
    answer = dir.filePath(QStringLiteral("desde-vista"));
    window->action(QStringLiteral("exportPdf"))->trigger();
    EXPECT_TRUE(QFileInfo::exists(answer + QStringLiteral(".pdf")));
    window->action(QStringLiteral("quickExportXlsx"))->trigger();
    EXPECT_TRUE(QFileInfo::exists(answer + QStringLiteral(".xlsx")));

    window->action(QStringLiteral("save"))->trigger();
    const QString saved = answer + QStringLiteral(".qtirpt");
    ASSERT_TRUE(QFileInfo::exists(saved));
    // Emptied first, so the twenty pages and entries seen after opening can only come from the
    // saved file.
    window->setPreparedReport(PreparedReport());
    EXPECT_EQ(window->pageCount(), 0);
    answer = saved;
    window->action(QStringLiteral("open"))->trigger();
    EXPECT_EQ(window->pageCount(), 20);
    EXPECT_EQ(window->outlineTree()->topLevelItemCount(), 20);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // A failure shows its message; a cancelled file choice does nothing.
    answer = dir.filePath(QStringLiteral("no/hay/carpeta.pdf"));
    window->action(QStringLiteral("exportPdf"))->trigger();
    // An assertion, because front() below needs an element.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(answer));
    answer.clear();
    window->action(QStringLiteral("exportCsv"))->trigger();
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(Preview, ExportAndQuickExportRefuseTargetsThatMustNotBeWritten) {
    // A name typed without its extension whose file is a folder, a folder that
    // does not exist, and the database the report reads: each refused with
    // its reason, nothing written.
    const QString database = dir.filePath(QStringLiteral("nomina.sqlite"));
    {
        QFile f(database);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SQLite format 3");
    }
    const rtl::ProtectedFile guard(database);
    // The folders carry the extension but the typed name "carpeta" does not, so the clash appears
    // only once the command has added it. The refusal must therefore judge the completed name.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("carpeta.pdf")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("carpeta.xlsx")));
    QString answer;
    window->setFileChooser([&](const QString&, const QString&, bool) { return answer; });
    // `typed` is what the file chooser returns, `refused` the full path the message must quote,
    // and `reason` a part of the explanation after it.
    struct Target {
        QString typed, refused, reason;
    };
    for (const char* command : {"exportPdf", "exportXlsx", "quickExportPdf", "quickExportXlsx"}) {
        const QString suffix = QString::fromLatin1(command).endsWith(u"Pdf")
                                   ? QStringLiteral(".pdf")
                                   : QStringLiteral(".xlsx");
        // The suffix is added only to a name without an extension: "carpeta" is refused as
        // "carpeta.pdf" or "carpeta.xlsx", while "nomina.sqlite" is quoted as typed.
        const Target targets[] = {
            {dir.filePath(QStringLiteral("carpeta")),
             dir.filePath(QStringLiteral("carpeta")) + suffix, QStringLiteral("es una carpeta")},
            {dir.filePath(QStringLiteral("no-hay/r") + suffix),
             dir.filePath(QStringLiteral("no-hay/r") + suffix),
             QStringLiteral("no existe la carpeta")},
            {database, database, QStringLiteral("es un archivo de la base de datos")},
        };
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(command) + " " + t.refused.toStdString());
            // Cleared for each target, so a size of 1 means exactly one message for this command
            // and target.
            errors.clear();
            answer = t.typed;
            window->action(QString::fromLatin1(command))->trigger();
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(
                errors.front().startsWith(QStringLiteral("No se puede escribir el archivo \"") +
                                          t.refused + QStringLiteral("\": ")))
                << errors.front().toStdString();
            EXPECT_TRUE(errors.front().contains(t.reason)) << errors.front().toStdString();
        }
    }
    // A leftover temporary file, or a folder "no-hay" created on the way, would appear as a
    // further entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("carpeta.pdf"), QStringLiteral("carpeta.xlsx"),
                           QStringLiteral("nomina.sqlite")}));
    // The listing above does not look inside folders, so this one is checked by itself.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("carpeta.pdf"))).isEmpty());
}

// Closes the dialog that a modal exec() opens, after `change` has set it.
void whenDialogOpens(std::function<void(QDialog&)> change) {
    // Call this before the command that opens the dialog, since exec() blocks: the zero timer
    // fires inside the dialog's own event loop. `change` has to end the dialog with accept() or
    // reject(), or exec() does not return.
    QTimer::singleShot(0, [change = std::move(change)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Null when no modal dialog is open. The assertion then leaves only this lambda, not the
        // test.
        ASSERT_TRUE(dialog);
        change(*dialog);
    });
}

TEST_F(Preview, PageSetupPreparesTheReportAgain) {
    EXPECT_FALSE(window->action(QStringLiteral("pageSetup"))->isEnabled()); // nothing to prepare
    window->setSourceReport(&sample.report);
    EXPECT_TRUE(window->action(QStringLiteral("pageSetup"))->isEnabled());
    whenDialogOpens([](QDialog& d) {
        // The cast is unchecked and relies on pageSetup() opening a PageSetupDialog.
        auto& setup = static_cast<PageSetupDialog&>(d);
        // findChildren lists the buttons in the order of the widget tree, so this depends on
        // portrait being the first radio button there.
        setup.findChildren<QRadioButton*>().front()->setChecked(true); // portrait
        setup.accept();
    });
    EXPECT_TRUE(window->pageSetup());
    // The sample prepares in landscape, so portrait here shows that the window prepared the report
    // again with the new settings.
    EXPECT_EQ(window->preparedReport().pages()[0].settings().orientation, Orientation::Portrait);
    EXPECT_EQ(window->pageCount(), 20);

    whenDialogOpens([](QDialog& d) { d.reject(); });
    EXPECT_FALSE(window->pageSetup());
}

TEST(PrinterSetup, RunsAndReportsWhetherItWasAccepted) {
    QPrinter printer;
    PrinterSetupDialog setup(printer);
    // The timer fires once, so each execute() needs a call of its own before it.
    whenDialogOpens([](QDialog& d) { d.reject(); });
    EXPECT_FALSE(setup.execute());
    whenDialogOpens([](QDialog& d) { d.accept(); });
    EXPECT_TRUE(setup.execute());
}

} // namespace
