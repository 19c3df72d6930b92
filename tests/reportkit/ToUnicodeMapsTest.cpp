// The text maps given to libharu's fonts: appended after the bytes libharu
// wrote, once; an encrypted file left alone; a file that cannot be read is an
// error that names it.
#include "output/ToUnicodeMaps.h"

#include "output/Hpdf.h"
#include "reportkit/Fonts.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace reportkit;

namespace {

const QString spanish = QStringLiteral("AÑO ÑANDÚ: señal, acción, pingüino, ÁÉÍÓÚ ¿Sí?");

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// What the kit's PDF export has libharu write: a page of text in two embedded
// TrueType fonts through the UTF-8 encoder, compressed.
QByteArray writeWithLibharu(const QString& path, bool encrypted) {
    hpdf::Document pdf;
    HPDF_Doc doc = pdf.get();
    pdf.check(HPDF_UseUTFEncodings(doc), "UTF-8");
    pdf.check(HPDF_SetCurrentEncoder(doc, "UTF-8"), "UTF-8");
    pdf.check(HPDF_SetCompressionMode(doc, HPDF_COMP_ALL), "compress");
    if (encrypted) {
        pdf.check(HPDF_SetPassword(doc, "propietario", "clave"), "password");
        pdf.check(HPDF_SetEncryptionMode(doc, HPDF_ENCRYPT_R3, 16), "encrypt");
    }
    HPDF_Page page = pdf.check(HPDF_AddPage(doc), "page");
    HPDF_Page_BeginText(page);
    float y = 700;
    for (bool bold : {false, true}) {
        const QByteArray file =
            QFile::encodeName(fontFace({QStringLiteral("Arial"), bold, false}).filePath());
        const char* name =
            pdf.check(HPDF_LoadTTFontFromFile(doc, file.constData(), HPDF_TRUE), "font");
        HPDF_Page_SetFontAndSize(page, pdf.check(HPDF_GetFont(doc, name, "UTF-8"), "font"), 12);
        HPDF_Page_TextOut(page, 50, y, spanish.toUtf8().constData());
        y -= 20;
    }
    HPDF_Page_EndText(page);
    pdf.check(HPDF_SaveToFile(doc, QFile::encodeName(path).constData()), "save");
    return bytesOf(path);
}

class ToUnicodeMaps : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_F(ToUnicodeMaps, AppendedOnceAfterTheBytesLibharuWrote) {
    const QString file = dir.filePath(QStringLiteral("texto.pdf"));
    const QByteArray original = writeWithLibharu(file, false);

    EXPECT_EQ(addToUnicodeMaps(file), 2); // one map per font
    const QByteArray updated = bytesOf(file);
    EXPECT_TRUE(updated.startsWith(original));
    EXPECT_TRUE(updated.endsWith("%%EOF\n"));

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(text.readAllStandardError()), QString());
    EXPECT_EQ(QString::fromUtf8(text.readAllStandardOutput()).count(spanish), 2);

    // The fonts of the update's trailer chain already have valid maps.
    EXPECT_EQ(addToUnicodeMaps(file), 0);
    EXPECT_EQ(bytesOf(file), updated);
}

TEST_F(ToUnicodeMaps, AnEncryptedFileKeepsTheMapsLibharuWrote) {
    const QString file = dir.filePath(QStringLiteral("protegido.pdf"));
    const QByteArray original = writeWithLibharu(file, true);
    EXPECT_EQ(addToUnicodeMaps(file), 0);
    EXPECT_EQ(bytesOf(file), original);
}

TEST_F(ToUnicodeMaps, AFileThatCannotBeReadIsAnErrorNamingIt) {
    const QByteArray pdf = writeWithLibharu(dir.filePath(QStringLiteral("completo.pdf")), false);
    const struct {
        const char* name;
        bool exists;
        QByteArray bytes;
    } cases[] = {
        {"missing.pdf", false, {}},
        {"empty.pdf", true, {}},
        {"not-a-pdf.pdf", true, "Reporte Acumulado Mes Concepto\n"},
        // Cut before its cross-reference table: nothing says where objects are.
        {"cut.pdf", true, pdf.left(pdf.size() / 2)},
        // Bytes in front: the offsets of the table point elsewhere.
        {"moved.pdf", true, QByteArray("\n\n\n") + pdf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        if (c.exists)
            writeBytes(file, c.bytes);
        try {
            addToUnicodeMaps(file);
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.message().contains(file)) << e.what();
        }
        if (c.exists)
            EXPECT_EQ(bytesOf(file), c.bytes);
        else
            EXPECT_FALSE(QFile::exists(file));
    }
}

} // namespace
