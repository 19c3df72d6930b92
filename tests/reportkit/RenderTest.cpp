// The painter renders what the PDF holds: one page rasterised by poppler and
// by our QPainter renderer agree within anti-aliasing.
#include "../rtl/TestLocale.h"
#include "SampleReport.h"
#include "reportkit/Export.h"
#include "reportkit/PainterRenderer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

using namespace reportkit;

namespace {

struct Difference {
    double strongPixels; // fraction of pixels whose grey differs by more than a quarter
    double mean;         // mean absolute grey difference, 0..255
    double inked;        // fraction of non-white pixels in the reference
};

// Two rasterisers place anti-aliased edges up to a pixel apart (one snaps
// glyphs to the pixel grid, the other does not): a pixel counts as differing
// only when no pixel of the other picture within one pixel matches it.
Difference compare(const QImage& a, const QImage& b) {
    Difference d{1, 255, 0};
    if (a.size() != b.size())
        return d;
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    const int w = ga.width(), h = ga.height();
    auto nearest = [&](const QImage& other, int x, int y, int v) {
        int best = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int xx = std::clamp(x + dx, 0, w - 1), yy = std::clamp(y + dy, 0, h - 1);
                best = std::min(best, std::abs(int(other.constScanLine(yy)[xx]) - v));
            }
        return best;
    };
    long strong = 0, inked = 0;
    double sum = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int va = ga.constScanLine(y)[x], vb = gb.constScanLine(y)[x];
            const int diff = std::max(nearest(gb, x, y, va), nearest(ga, x, y, vb));
            sum += diff;
            strong += diff > 64;
            inked += va < 200;
        }
    }
    const double n = double(w) * h;
    return {strong / n, sum / n, inked / n};
}

class Render : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = rtl::formatSettings();
        rtl::setFormatSettings(englishSettings());
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { rtl::setFormatSettings(saved_); }

    QImage popplerPage(const PreparedReport& r, int page) {
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        exportPdf(r, pdf);
        const QString prefix = dir.filePath(QStringLiteral("page"));
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"),
                 QString::number(page + 1), QStringLiteral("-l"), QString::number(page + 1),
                 QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QImage(prefix + QStringLiteral(".png"));
    }

    QTemporaryDir dir;
    rtl::FormatSettings saved_;
};

TEST_F(Render, PainterPageMatchesThePdfRasterisedByPoppler) {
    SampleReport sample;
    const PreparedReport r = sample.report.prepare();
    const QImage reference = popplerPage(r, 0);
    ASSERT_FALSE(reference.isNull());
    PageRenderer renderer(r);
    const QImage ours = renderer.image(0, 96);
    ASSERT_EQ(ours.size(), reference.size());

    const Difference same = compare(reference, ours);
    EXPECT_GT(same.inked, 0.005) << "the page should not be blank";
    EXPECT_LT(same.strongPixels, 0.0005);
    EXPECT_LT(same.mean, 0.5);

    // The measure sees a layout one millimetre off.
    QImage shifted(ours.size(), QImage::Format_RGB32);
    shifted.fill(Qt::white);
    {
        QPainter p(&shifted);
        renderer.paint(p, 0, QPointF(0, 96 / 25.4), 96 / 25.4);
    }
    const Difference off = compare(reference, shifted);
    EXPECT_GT(off.strongPixels, 10 * same.strongPixels + 0.001);
}

TEST_F(Render, SavesAPageAsPng) {
    SampleReport sample;
    const PreparedReport r = sample.report.prepare();
    const QString png = dir.filePath(QStringLiteral("pagina.png"));
    savePagePng(r, 1, png, 150);
    const QImage img(png);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), int(std::lround(279.4 / 25.4 * 150)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
