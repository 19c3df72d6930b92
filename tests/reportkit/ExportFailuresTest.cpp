// Exports in hostile surroundings: targets that must not be written, disks
// that fill up, termination signals half-way, texts XML cannot hold.
#include "../rtl/TestLocale.h"
#include "FileModes.h"
#include "SampleReport.h"
#include "StandardErrorCapture.h"
#include "WriteFailures.h"
#include "XlsxReadBack.h"
#include "reportkit/Export.h"
#include "rtl/Exceptions.h"
#include "rtl/WriteTarget.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <csignal>
#include <functional>

using namespace reportkit;
using testsupport::contentsOf;
using testsupport::filesIn;
using testsupport::writeFile;

namespace {

using Export = std::function<void(const PreparedReport&, const QString&, const ProgressFn&)>;

struct Format {
    const char* name;
    Export run;
};

const Format kFormats[] = {
    {"pdf",
     [](const PreparedReport& r, const QString& f, const ProgressFn& p) {
         exportPdf(r, f, {}, p);
     }},
    {"xlsx",
     [](const PreparedReport& r, const QString& f, const ProgressFn& p) {
         exportXlsx(r, f, {}, p);
     }},
    {"txt",
     [](const PreparedReport& r, const QString& f, const ProgressFn& p) {
         exportText(r, f, {}, p);
     }},
    {"html",
     [](const PreparedReport& r, const QString& f, const ProgressFn& p) {
         exportHtml(r, f, p);
     }},
    {"csv",
     [](const PreparedReport& r, const QString& f, const ProgressFn& p) {
         exportCsv(r, f, {}, p);
     }},
};

QString unzipped(const QString& zip, const QString& member) {
    return QString::fromUtf8(fixture::xlsxPart(zip, member));
}

// The first error of `xml` as an XML parser reads it, empty when well formed.
QString xmlError(const QString& xml) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

class ExportFailures : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = rtl::formatSettings();
        rtl::setFormatSettings(englishSettings());
        ASSERT_TRUE(dir.isValid());
        prepared = sample.report.prepare();
    }
    void TearDown() override { rtl::setFormatSettings(saved_); }

    QString message(const Format& format, const QString& target) {
        try {
            format.run(prepared, target, {});
            return QStringLiteral("(written)");
        } catch (const rtl::Exception& e) {
            return e.message();
        }
    }

    QTemporaryDir dir;
    SampleReport sample;
    PreparedReport prepared;
    rtl::FormatSettings saved_;
};

} // namespace

TEST_F(ExportFailures, TargetsThatMustNotBeWrittenAreRefusedAndNothingIsWritten) {
    // A folder made the batch wait forever on the export's dialog, and the
    // database's own file was replaced by the report.
    const QString database = dir.filePath(QStringLiteral("nomina.sqlite"));
    writeFile(database, "SQLite format 3");
    const rtl::ProtectedFile guard(database);
    struct Target {
        const char* why;
        QString path;
        QString reason;
    };
    for (const Format& format : kFormats) {
        const QString suffix = QLatin1Char('.') + QLatin1String(format.name);
        const QString folder = dir.filePath(QStringLiteral("carpeta") + suffix);
        ASSERT_TRUE(QDir().mkpath(folder));
        const Target targets[] = {
            {"a folder", folder, QStringLiteral("es una carpeta")},
            {"a missing folder", dir.filePath(QStringLiteral("no-hay/reporte") + suffix),
             QStringLiteral("no existe la carpeta")},
            {"the database", database, QStringLiteral("es un archivo de la base de datos")},
            {"a device", QStringLiteral("/dev/null"), QStringLiteral("no es un archivo común")},
        };
        const QStringList before = filesIn(dir.path());
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(format.name) + ": " + t.why);
            const QString m = message(format, t.path);
            EXPECT_TRUE(m.startsWith(QStringLiteral("No se puede escribir el archivo \"") + t.path +
                                     QStringLiteral("\": ")))
                << m.toStdString();
            EXPECT_TRUE(m.contains(t.reason)) << m.toStdString();
            EXPECT_EQ(filesIn(dir.path()), before);
            EXPECT_TRUE(filesIn(folder).isEmpty());
        }
    }
    EXPECT_EQ(contentsOf(database), "SQLite format 3");
}

TEST_F(ExportFailures, ANewFileGetsThePermissionsTheUmaskGivesAReplacedOneKeepsItsOwn) {
    // An export goes through a temporary file made for its owner alone; the
    // file it becomes is the user's like any other: as the umask says when
    // new, as it was when replaced.
    for (const Format& format : kFormats) {
        for (const testsupport::UmaskCase& c : testsupport::kUmaskCases) {
            SCOPED_TRACE(testing::Message() << format.name << ", umask 0" << std::oct << c.umask);
            const testsupport::ScopedUmask mask(c.umask);
            const QString fresh = dir.filePath(QStringLiteral("nuevo.") + format.name);
            const QString kept = dir.filePath(QStringLiteral("anterior.") + format.name);
            writeFile(kept, "earlier");
            ASSERT_TRUE(QFile::setPermissions(
                kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
            EXPECT_EQ(message(format, fresh), QStringLiteral("(written)"));
            EXPECT_EQ(message(format, kept), QStringLiteral("(written)"));
            EXPECT_EQ(testsupport::permissionBits(fresh), c.mode);
            EXPECT_EQ(testsupport::permissionBits(kept), 0640);
            QFile::remove(fresh);
            QFile::remove(kept);
        }
    }
}

TEST_F(ExportFailures, AWriteThatFailsHalfWaySaysWhyAndLeavesTheTargetAsItWas) {
    // A full disk gave "error 0x1066 de la biblioteca PDF al guardar el
    // archivo (detalle 4118)", and the workbook's library printed its own
    // "[ERROR]" lines besides. The file-size limit fails writes as a full
    // disk does, on any machine.
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        const QString target = dir.filePath(QStringLiteral("reporte.") + format.name);
        writeFile(target, "earlier");
        QString m;
        testsupport::StandardErrorCapture err;
        {
            const testsupport::FileSizeLimit limit(256); // less than any export's file
            m = message(format, target);
        }
        EXPECT_EQ(m, QStringLiteral("No se pudo escribir el archivo \"%1\": el archivo supera el "
                                    "tamaño máximo permitido")
                         .arg(target));
        EXPECT_EQ(err.text(), QByteArray()) << "nothing but the message reaches the user";
        EXPECT_EQ(contentsOf(target), "earlier");
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("reporte.") + format.name});
        QFile::remove(target);
    }
}

TEST_F(ExportFailures, AFullDiskIsNamedAsSuch) {
    const testsupport::SmallDisk disk(64);
    if (!disk.available())
        GTEST_SKIP() << "mounting a small file system needs privileges";
    testsupport::fillUp(disk.filePath(QStringLiteral("relleno")));
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        const QString target = disk.filePath(QStringLiteral("reporte.") + format.name);
        testsupport::StandardErrorCapture err;
        const QString m = message(format, target);
        EXPECT_EQ(m, QStringLiteral("No se pudo escribir el archivo \"%1\": el disco está lleno: "
                                    "libere espacio o elija otra carpeta")
                         .arg(target));
        EXPECT_EQ(err.text(), QByteArray());
        EXPECT_EQ(filesIn(disk.path()), QStringList{QStringLiteral("relleno")});
    }
}

TEST_F(ExportFailures, AFullTemporaryFolderElsewhereDoesNotSpoilTheWorkbook) {
    // The workbook's library kept its scratch files in the temporary folder
    // and does not check their writes: a full one there failed the export
    // with "Couldn't read image dimensions or DPI", or cut a sheet short.
    const testsupport::SmallDisk disk(64);
    if (!disk.available())
        GTEST_SKIP() << "mounting a small file system needs privileges";
    testsupport::fillUp(disk.filePath(QStringLiteral("relleno")));
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(disk.path()));
    const QString book = dir.filePath(QStringLiteral("reporte.xlsx"));
    const QString m = message(kFormats[1], book);
    qputenv("TMPDIR", saved);
    EXPECT_EQ(m, QStringLiteral("(written)"));
    EXPECT_EQ(xmlError(unzipped(book, QStringLiteral("xl/worksheets/sheet1.xml"))), QString());
}

TEST_F(ExportFailures, ATerminationSignalHalfWayEndsTheProcessAndLeavesNoTemporary) {
    // SIGTERM during an export left the hidden ".reporte.pdf.XXXXXX" beside
    // the target. The signal arrives while the second page is written.
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        const QString target = dir.filePath(QStringLiteral("reporte.") + format.name);
        writeFile(target, "earlier");
        EXPECT_EXIT(
            {
                std::signal(SIGTERM, SIG_DFL);
                format.run(prepared, target, [](int done, int) {
                    if (done == 1)
                        std::raise(SIGTERM);
                    return true;
                });
                std::exit(0);
            },
            testing::KilledBySignal(SIGTERM), "");
        EXPECT_EQ(contentsOf(target), "earlier");
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("reporte.") + format.name});
        QFile::remove(target);
    }
}

namespace {
volatile std::sig_atomic_t gInterrupts = 0;
void countInterrupt(int) {
    gInterrupts = gInterrupts + 1;
}
} // namespace

TEST_F(ExportFailures, AnInterruptAProgramHandlesCancelsTheExport) {
    // A window that closes on Ctrl-C keeps running: the export under way is
    // abandoned, as if its progress window had been cancelled.
    const auto previous = std::signal(SIGINT, countInterrupt);
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        gInterrupts = 0;
        const QString target = dir.filePath(QStringLiteral("reporte.") + format.name);
        writeFile(target, "earlier");
        EXPECT_THROW(format.run(prepared, target,
                                [](int done, int) {
                                    if (done == 1)
                                        std::raise(SIGINT);
                                    return true;
                                }),
                     ECancelled);
        EXPECT_EQ(gInterrupts, 1);
        EXPECT_EQ(contentsOf(target), "earlier");
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("reporte.") + format.name});
        QFile::remove(target);
    }
    std::signal(SIGINT, previous);
}

namespace {

// One cell whose text comes from the data.
struct OneText {
    std::unique_ptr<TableSource> rows;
    Report report;
    explicit OneText(const QString& text) {
        rows = std::make_unique<TableSource>(
            QStringList{QStringLiteral("NOM_CONC")},
            std::vector<std::vector<rtl::Variant>>{{rtl::Variant(text)}});
        report.title = text;
        report.addDataSource(QStringLiteral("Datos"), rows.get());
        Band& data = report.addBand(BandKind::MasterData, QStringLiteral("MasterData1"));
        data.height = 5;
        data.dataSource = QStringLiteral("Datos");
        data.addText(QStringLiteral("Concepto"), 0, 0, 100, 5,
                     QStringLiteral("[Datos.\"NOM_CONC\"]"));
    }
};

} // namespace

TEST_F(ExportFailures, TextsXmlCannotHoldAreLeftOutSoTheFileAlwaysOpens) {
    // U+FFFE in a concept name made the sheet's XML ill-formed while the
    // export reported success.
    // (A lone surrogate never gets this far: the prepared pages hold UTF-8.)
    const QString bad = QStringLiteral("SUELDO") + QChar(0xFFFE) + QStringLiteral(" B") +
                        QChar(0xFFFF) + QChar(0x01) + QStringLiteral("ÁSICO") + QChar(0x1B) +
                        QStringLiteral(" ✓");
    const QString kept = QStringLiteral("SUELDO BÁSICO ✓");
    OneText one(bad);
    const PreparedReport r = one.report.prepare();

    const QString book = dir.filePath(QStringLiteral("raro.xlsx"));
    exportXlsx(r, book);
    const QString sheet = unzipped(book, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(xmlError(sheet), QString());
    EXPECT_TRUE(sheet.contains(kept)) << sheet.toStdString();

    const QString page = dir.filePath(QStringLiteral("raro.html"));
    exportHtml(r, page);
    const QString html = QString::fromUtf8(contentsOf(page));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>") + kept.toHtmlEscaped()));
    EXPECT_TRUE(html.contains(QStringLiteral(">") + kept + QStringLiteral("</span>")));
    for (const QChar c : html) {
        const char16_t u = c.unicode();
        EXPECT_FALSE((u < 0x20 && u != u'\n' && u != u'\t' && u != u'\r') || u == 0xFFFE ||
                     u == 0xFFFF || c.isSurrogate())
            << "U+" << std::hex << int(u);
    }
}
