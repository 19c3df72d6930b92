// Rich-text cells: the RTF subset, plain text, and files that cannot be read.
#include "reportkit/RichText.h"

#include "PreparedText.h"
#include "TableSource.h"
#include "reportkit/Report.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace reportkit;

namespace {

// Joins the runs with nothing between them, so a check on a paragraph's text holds however the
// reader divides it into runs.
QString runTexts(const RichParagraph& p) {
    QString s;
    for (const RichRun& r : p.runs)
        s += r.text;
    return s;
}

TEST(Rtf, ReadsParagraphsStylesEscapesAndUnicode) {
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Tahoma;}{\\f1 Courier New;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}"
        "{\\*\\generator Riched20;}{\\info{\\title secret}}"
        "\\viewkind4\\pard\\qc\\f0\\fs16 Firma: \\b Jos\\'e9\\b0  P\\u233?rez\\par\n"
        "\\pard\\ul subrayado\\ulnone\\tab \\i cursiva\\i0\\cf1  rojo\\cf0\\par\n"
        "{\\f1 mono \\{llaves\\} \\\\ barra}\\par}";
    const RichDocument doc = readRtf(rtf);
    // Each \par closes a paragraph, and the last one, just before the closing brace, must not
    // leave an empty fourth.
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    const RichParagraph& p0 = doc.paragraphs[0];
    EXPECT_EQ(runTexts(p0), QStringLiteral("Firma: José Pérez"));
    EXPECT_EQ(p0.align, HAlign::Center);
    // The runs are "Firma: ", "José" and " Pérez". The escape \'e9 keeps the style in force, so it
    // stays in the bold run instead of starting another.
    ASSERT_EQ(p0.runs.size(), 3u);
    EXPECT_FALSE(p0.runs[0].bold);
    EXPECT_TRUE(p0.runs[1].bold);
    EXPECT_EQ(p0.runs[1].text, QStringLiteral("José"));
    EXPECT_EQ(p0.runs[0].family, QStringLiteral("Tahoma"));
    // \fs counts half points: \fs16 is 8 pt.
    EXPECT_EQ(p0.runs[0].size, 8.0);
    const RichParagraph& p1 = doc.paragraphs[1];
    EXPECT_EQ(p1.align, HAlign::Left); // \pard resets the alignment
    EXPECT_EQ(runTexts(p1), QStringLiteral("subrayado\tcursiva rojo"));
    EXPECT_TRUE(p1.runs[0].underline);
    // The loop looks for the styled runs wherever they fall. Red is tested with contains because
    // the blank before "rojo" follows \cf1 and is coloured too, while the italic run must be
    // exactly "cursiva".
    bool sawRed = false, sawItalic = false;
    for (const RichRun& r : p1.runs) {
        sawRed |= r.color == qRgb(255, 0, 0) && r.text.contains(QLatin1String("rojo"));
        sawItalic |= r.italic && r.text == QLatin1String("cursiva");
    }
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawItalic);
    EXPECT_EQ(runTexts(doc.paragraphs[2]), QStringLiteral("mono {llaves} \\ barra"));
    EXPECT_EQ(doc.paragraphs[2].runs[0].family, QStringLiteral("Courier New"));
    // Nothing of the skipped destinations shows.
    EXPECT_FALSE(doc.plainText().contains(QLatin1String("secret")));
    EXPECT_FALSE(doc.plainText().contains(QLatin1String("Riched")));
}

TEST(Rtf, RefusesWhatIsNotWellFormed) {
    // All but one of these must throw; the entry with one brace too many is told apart inside the
    // loop. In the \bin99 entry only the three bytes "ab}" follow where 99 are announced.
    const char* bad[] = {
        "",                    // empty
        "plain {\\rtf1 x}",    // not at the start
        "{\\rtf1 unclosed",    // truncated
        "{\\rtf1 x}}",         // a closing brace too many is fine after the end...
        "{\\rtf1 \\'4",        // truncated escape
        "{\\rtf1 \\'zz}",      // not hexadecimal
        "{\\rtf1 \\bin99 ab}", // binary data past the end
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Wrapping in QByteArray compares the characters; two bare char pointers would compare
        // addresses.
        if (QByteArray(text) == "{\\rtf1 x}}") {
            // ...because the document ends with its outermost group.
            EXPECT_EQ(readRtf(text).plainText(), QStringLiteral("x"));
            continue;
        }
        EXPECT_THROW(readRtf(text), rtl::Exception);
    }
}

TEST(Rtf, RandomAndTruncatedInputsNeverCrash) {
    // Under the sanitizers: every prefix of a real document, and random bytes
    // with RTF's special characters over-represented. Each either reads or
    // throws rtl::Exception.
    const QByteArray sample =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
        "\\pard\\qj\\b\\fs20 Uno\\b0\\'e9\\u8364?\\tab{\\*\\x y}\\bin2 ab\\par}";
    // Goes through readRichText, so data that does not open as RTF exercises the plain text reader
    // as well. Only rtl::Exception is caught: another exception type leaves the lambda and fails
    // the test.
    auto attempt = [](const QByteArray& data) {
        try {
            (void)readRichText(data);
        } catch (const rtl::Exception&) {
        }
    };
    // The upper bound is included, so the attempts run from the empty input to the whole document.
    for (qsizetype n = 0; n <= sample.size(); ++n)
        attempt(sample.left(n));
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    QRandomGenerator rng(20240601);
    const char alphabet[] = "{}\\'*;-0123456789abfinrtu qx\xe9\r\n";
    // Odd rounds start with an RTF header, so their bytes get past the signature; even rounds
    // start from nothing.
    for (int round = 0; round < 2000; ++round) {
        QByteArray data = round % 2 ? QByteArray("{\\rtf1 ") : QByteArray();
        const int length = rng.bounded(200);
        // About one byte in four is drawn from all 256 values and the others from the alphabet.
        // sizeof counts the terminating NUL of the literal, hence the minus one.
        for (int i = 0; i < length; ++i)
            data += rng.bounded(4) == 0 ? char(rng.bounded(256))
                                        : alphabet[rng.bounded(int(sizeof(alphabet) - 1))];
        attempt(data);
        // The same bytes mutated inside a valid document.
        QByteArray mutated = sample;
        // Replaces a single byte of a copy, so each round starts again from the intact sample.
        mutated[rng.bounded(int(sample.size()))] = char(rng.bounded(256));
        attempt(mutated);
    }
}

TEST(PlainText, ReadsUtf8OrWindows1252Lines) {
    // The CR LF pair counts as one break, and the newline at the end does not open a third
    // paragraph.
    const RichDocument a = readPlainText("Jos\xc3\xa9\r\nsegunda\n");
    ASSERT_EQ(a.paragraphs.size(), 2u);
    EXPECT_EQ(a.plainText(), QStringLiteral("José\nsegunda"));
    // \xe9 followed by a blank is not valid UTF-8, so the bytes are taken as Windows-1252, where
    // \x80 is the euro sign.
    const RichDocument b = readPlainText("Jos\xe9 \x80");
    EXPECT_EQ(b.plainText(), QStringLiteral("José €"));
    // Blanks before the RTF signature do not hide it, whereas an opening brace alone is not enough
    // to be taken for RTF.
    EXPECT_TRUE(readRichText("  {\\rtf1 x}").plainText() == QStringLiteral("x"));
    EXPECT_EQ(readRichText("{not rtf").plainText(), QStringLiteral("{not rtf"));
}

// A one-row report whose Summary band carries a child band with a rich-text cell. The file is
// loaded while the report is being prepared, so a test sets path first and then calls prepare().
class RichCell : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        report.page.paperSize = PaperSize::Custom;
        report.page.paperWidth = 150;
        report.page.paperHeight = 100;
        // The report is given a pointer to rows. That member is declared before report and so is
        // destroyed after it.
        report.addDataSource(QStringLiteral("T"), &rows);
        Band& d = report.addBand(BandKind::MasterData, QStringLiteral("Data"));
        d.dataSource = QStringLiteral("T");
        d.height = 5;
        Band& summary = report.addBand(BandKind::Summary, QStringLiteral("Summary"));
        summary.height = 5;
        Band& child = report.addBand(BandKind::Child, QStringLiteral("Child1"));
        child.height = 5.3;
        // The cell is as high as its band, 5.3 mm, so longer text needs the band to be allowed to
        // grow.
        child.canGrow = true;
        summary.child = &child;
        RichTextObject& firmas = child.addRichText(QStringLiteral("RichFirmas"), 3.2, 0, 120, 5.3);
        firmas.font.family = QStringLiteral("Tahoma");
        firmas.font.size = 8;
        // Reads path when the band is about to print, not when the fixture is set up. With an
        // empty path nothing is loaded.
        child.beforePrint = [this](Band& band, bool&) {
            if (!path.isEmpty())
                band.report()
                    .object<RichTextObject>(QStringLiteral("RichFirmas"))
                    .loadFromFile(path);
        };
        b = &child;
    }
    // The file is closed when f goes out of scope on return, so its content is complete on disk
    // before a report reads it.
    QString write(const char* name, const QByteArray& content) {
        const QString p = dir.filePath(QString::fromUtf8(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return p;
    }

    QTemporaryDir dir;
    TableSource rows{{QStringLiteral("X")}, {{rtl::Variant(1)}}};
    Report report;
    Band* b = nullptr;
    QString path;
};

TEST_F(RichCell, ShowsAnRtfFileWithItsFormattingAndGrows) {
    path = write("firmas.rtf", "{\\rtf1{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs16 Elabor\\'f3\\par "
                               "\\b Revis\\'f3\\b0\\par Aprob\\'f3\\par}");
    const PreparedReport r = report.prepare();
    const PreparedPage& p = r.pages()[0];
    const Item* cell = findText(p, QStringLiteral("Elaboró\nRevisó\nAprobó"));
    ASSERT_TRUE(cell);
    EXPECT_GT(cell->box().height(), 5.3); // three lines of 8 pt do not fit in 5.3 mm
    const auto runs = p.runs(*cell);
    ASSERT_EQ(runs.size(), 3u);
    // A run holds only an index to its style, and the style an index to its font, so both tables
    // of the report are needed to reach bold.
    EXPECT_TRUE(r.fonts()[r.styles()[runs[1].style].font].bold);
    EXPECT_GT(runs[1].y, runs[0].y);
}

TEST_F(RichCell, ShowsAPlainTextFileAsText) {
    // The tags and the brace must come out as typed; only the final newline is dropped.
    path = write("firmas.txt", "Gerente <b>General</b>\n{no rtf}\n");
    const PreparedReport r = report.prepare();
    EXPECT_TRUE(findText(r.pages()[0], QStringLiteral("Gerente <b>General</b>\n{no rtf}")));
}

TEST_F(RichCell, WithoutAFileTheCellPrintsItsEmptyDocument) {
    const PreparedReport r = report.prepare();
    EXPECT_EQ(r.pageCount(), 1);
    EXPECT_TRUE(pageTexts(r, 0).isEmpty());
}

TEST_F(RichCell, MissingOrMalformedFilesAreClearErrors) {
    // Each error has to give both its reason and the path of the file. The malformed file is
    // written while this array is initialised, before the loop begins.
    struct Case {
        const char* name;
        QString file;
        const char* message;
    } cases[] = {
        {"missing", dir.filePath(QStringLiteral("nope.rtf")), "No se pudo leer el archivo"},
        {"malformed", write("bad.rtf", "{\\rtf1 {\\b sin cerrar"), "no es un documento válido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path = c.file;
        try {
            // Both cases prepare the same report, so the second also shows that it can be prepared
            // again after an exception.
            report.prepare();
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            // The expected texts contain accented letters as UTF-8 bytes, so they are decoded
            // before the comparison.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
            EXPECT_TRUE(e.message().contains(c.file)) << e.what();
        }
    }
}

} // namespace
