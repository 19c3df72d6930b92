// Saving and opening prepared reports in the kit's own file format.
#include "reportkit/PreparedFile.h"

#include "../rtl/TestLocale.h"
#include "PreparedText.h"
#include "SampleReport.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace reportkit;

namespace {

// Saves the sample report in the prepared format, loads it again and compares the two, first
// through their pages and items and then byte for byte. After that it cuts, extends and alters the
// saved bytes and expects loading to refuse them, or at least to end in an ordinary exception.
// Whole files are read and written by two small helpers so that the damage can be done in memory.
// The global format settings are left alone, since both sides of the comparison come from the same
// prepared report.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // On failure this leaves the helper alone, not the test that called it. The file is flushed
    // and closed when f goes out of scope.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class PreparedFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        prepared = sample.report.prepare();
        file = dir.filePath(QStringLiteral("reporte.qtirpt"));
    }

    QTemporaryDir dir;
    SampleReport sample;
    PreparedReport prepared;
    QString file;
};

TEST_F(PreparedFile, RoundTripKeepsEveryPageItemAndValue) {
    savePrepared(prepared, file);
    const PreparedReport back = loadPrepared(file);
    // Page, outline and item counts are fatal checks because the code after them indexes both
    // reports in step.
    ASSERT_EQ(back.pageCount(), prepared.pageCount());
    EXPECT_EQ(back.title, prepared.title);
    EXPECT_EQ(back.styles().size(), prepared.styles().size());
    EXPECT_EQ(back.images().size(), 1u);
    ASSERT_EQ(back.outline().size(), prepared.outline().size());
    EXPECT_EQ(back.outline()[1].text, prepared.outline()[1].text);
    for (int p = 0; p < back.pageCount(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(pageTexts(back, p), pageTexts(prepared, p));
        const auto& a = prepared.pages()[std::size_t(p)].items();
        const auto& b = back.pages()[std::size_t(p)].items();
        ASSERT_EQ(a.size(), b.size());
        // Items are compared by position, so their order has to survive as well as their content.
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].box(), b[i].box());
            // The value behind an item is checked apart from its text, as text alone would not
            // show that a number had been lost.
            EXPECT_EQ(prepared.pages()[std::size_t(p)].value(a[i]),
                      back.pages()[std::size_t(p)].value(b[i]));
        }
        EXPECT_EQ(back.pages()[std::size_t(p)].settings().orientation, Orientation::Landscape);
    }
    // A loaded report saves the same bytes again.
    const QString again = dir.filePath(QStringLiteral("otra.qtirpt"));
    savePrepared(back, again);
    // Equal bytes also cover whatever the comparisons above leave out, and mean that saving adds
    // nothing that varies from run to run, such as a time stamp.
    EXPECT_EQ(bytesOf(again), bytesOf(file));
}

TEST_F(PreparedFile, RefusesOtherFilesLaterVersionsAndDamage) {
    savePrepared(prepared, file);
    const QByteArray good = bytesOf(file);
    const QString bad = dir.filePath(QStringLiteral("malo.qtirpt"));
    auto refused = [&](const QByteArray& bytes, const char* message) {
        writeBytes(bad, bytes);
        try {
            loadPrepared(bad);
            ADD_FAILURE() << "loaded";
        } catch (const rtl::Exception& e) {
            // Besides the reason, the message has to name the file that was refused.
            EXPECT_TRUE(e.message().contains(bad)) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(message))) << e.what();
        }
    };
    refused("%PDF-1.4 not ours", "no es un informe preparado");
    QByteArray later = good;
    later[5] = char(preparedFileVersion + 1); // the version follows the 4-byte magic
    refused(later, "versión posterior");
    // One byte too few and one too many are both damage, so a file has to end exactly where its
    // content does.
    refused(good.left(good.size() - 1), "dañado");
    refused(good + "x", "dañado");
    EXPECT_THROW(loadPrepared(dir.filePath(QStringLiteral("no-existe"))), rtl::Exception);

    // Any truncation or flipped byte reads or is refused; none crashes.
    for (qsizetype n = 0; n < good.size(); n += std::max<qsizetype>(1, good.size() / 400)) {
        // About 400 lengths are tried whatever the size: a file of 20,000 bytes is cut at 0, 50,
        // 100 and so on. The full length is not reached, so loading has to throw at each of them.
        writeBytes(bad, good.left(n));
        EXPECT_THROW(loadPrepared(bad), rtl::Exception);
    }
    // A fixed seed gives the same 300 damaged files on each run, so a failure can be repeated.
    QRandomGenerator rng(7);
    for (int i = 0; i < 300; ++i) {
        QByteArray damaged = good;
        // The new byte may equal the old one, or change a value that is still valid. That is why
        // loading may succeed here, unlike with the truncated files.
        damaged[rng.bounded(int(good.size()))] = char(rng.bounded(256));
        writeBytes(bad, damaged);
        try {
            const PreparedReport r = loadPrepared(bad);
            // Loading alone does not prove that the items point at texts that exist; reading them
            // all does.
            for (int p = 0; p < r.pageCount(); ++p)
                (void)pageTexts(r, p);
        } catch (const rtl::Exception&) {
        }
    }
}

} // namespace
