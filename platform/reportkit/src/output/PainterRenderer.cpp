/*
 * Draws a page of a prepared report with QPainter, either on a painter the caller supplies or into
 * an image that can be saved as PNG. Report coordinates are millimetres from the top left corner;
 * one origin and one scale in pixels per millimetre turn them into device positions. Items are
 * painted in page order, so later ones cover earlier ones. Raw fonts and decoded pictures stay in
 * a cache between calls, which makes it cheaper to reuse one renderer for several pages than to
 * build one for each.
 */
#include "reportkit/PainterRenderer.h"

#include "ExportFile.h"
#include "Pictures.h"
#include "reportkit/Fonts.h"
#include "rtl/Exceptions.h"

#include <QFile>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <cmath>

namespace reportkit {

// The picture keys and the font numbers are indexes into one report's tables, so a cache must not
// be shared between reports. Nothing here evicts entries: they last as long as the renderer.
struct PageRenderer::Cache {
    std::map<QString, QByteArray> fontData;           // by file
    std::map<std::pair<int, int>, QRawFont> rawFonts; // by font and size (1/64 px)
    std::map<std::uint32_t, QImage> images;
};

PageRenderer::PageRenderer(const PreparedReport& report)
    : report_(report)
    , cache_(std::make_unique<Cache>()) {}

// Defaulted here and not where the class is declared, because deleting the cache needs the
// complete Cache type.
PageRenderer::~PageRenderer() = default;

namespace {

// Drops the alpha, so a fill is either absent (alpha 0, tested by the caller) or fully opaque:
// 0x80FF0000 paints solid red.
QColor colorOf(QRgb c) {
    return QColor(qRed(c), qGreen(c), qBlue(c));
}

} // namespace

// The origin is in device pixels and is not scaled. The painter's state is saved first and
// restored at the end, so hints and pens set here do not leak to the caller.
void PageRenderer::paint(QPainter& painter, int pageIndex, QPointF origin, double scale,
                         bool printing) {
    const PreparedPage& page = report_.pages().at(std::size_t(pageIndex));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    auto at = [&](double x, double y) {
        return QPointF(origin.x() + x * scale, origin.y() + y * scale);
    };
    auto rect = [&](const QRectF& r) {
        return QRectF(at(r.left(), r.top()), QSizeF(r.width() * scale, r.height() * scale));
    };
    // Lines along the axes cover whole pixels, as PDF viewers adjust their
    // strokes: crisp on screen, and the same pixels the PDF shows.
    auto line = [&](QPointF from, QPointF to, QRgb color, double widthMm) {
        const QPointF a = at(from.x(), from.y()), b = at(to.x(), to.y());
        const double w = std::max(widthMm * scale, 1.0);
        // Rounds both sides of the stroke to pixel borders. With a width of 1 and a centre of 10.3
        // the sides 9.8 and 10.8 become 10 and 11, one full pixel; unrounded, antialiasing would
        // smear it over two.
        auto span = [&](double centre) {
            double lo = std::round(centre - w / 2), hi = std::round(centre + w / 2);
            if (hi <= lo)
                hi = lo + 1;
            return std::pair{lo, hi};
        };
        if (std::abs(a.y() - b.y()) < 1e-9) {
            const auto [lo, hi] = span(a.y());
            painter.fillRect(
                QRectF(QPointF(std::min(a.x(), b.x()), lo), QPointF(std::max(a.x(), b.x()), hi)),
                colorOf(color));
        } else if (std::abs(a.x() - b.x()) < 1e-9) {
            const auto [lo, hi] = span(a.x());
            painter.fillRect(
                QRectF(QPointF(lo, std::min(a.y(), b.y())), QPointF(hi, std::max(a.y(), b.y()))),
                colorOf(color));
        } else {
            QPen p(colorOf(color));
            p.setWidthF(w);
            p.setCapStyle(Qt::FlatCap);
            painter.setPen(p);
            painter.drawLine(a, b);
        }
    };
    auto drawBox = [&](const QRectF& box, const ItemStyle& st) {
        if (qAlpha(st.fill) != 0)
            painter.fillRect(rect(box), colorOf(st.fill));
        if (st.frameLines == FrameNone || st.frameWidth <= 0)
            return;
        if (st.frameLines & FrameLeft)
            line(box.topLeft(), box.bottomLeft(), st.frameColor, st.frameWidth);
        if (st.frameLines & FrameTop)
            line(box.topLeft(), box.topRight(), st.frameColor, st.frameWidth);
        if (st.frameLines & FrameRight)
            line(box.topRight(), box.bottomRight(), st.frameColor, st.frameWidth);
        if (st.frameLines & FrameBottom)
            line(box.bottomLeft(), box.bottomRight(), st.frameColor, st.frameWidth);
    };
    auto drawRun = [&](const TextRun& run) {
        const char* utf8 = page.utf8(run.text);
        if (!*utf8)
            return;
        const ItemStyle& st = report_.styles()[run.style];
        const FontFace& face = fontFace(report_.fonts()[st.font]);
        const double pixelSize = st.size * (25.4 / 72.0) * scale;
        // The size is points to millimetres to pixels: 12 pt at 96 dpi is 4.233 mm × 3.78 = 16 px,
        // key 1024. Sizes that round to the same 1/64 px share the font made first.
        const std::pair<int, int> key{st.font, int(std::lround(pixelSize * 64))};
        auto rf = cache_->rawFonts.find(key);
        if (rf == cache_->rawFonts.end()) {
            QByteArray& data = cache_->fontData[face.filePath()];
            // File bytes are shared by all sizes of a font. A file that could not be read leaves
            // an empty entry, so the next new size tries again, while the size at hand keeps its
            // invalid font and draws nothing.
            if (data.isEmpty()) {
                QFile f(face.filePath());
                if (f.open(QIODevice::ReadOnly))
                    data = f.readAll();
            }
            rf = cache_->rawFonts.emplace(key, QRawFont(data, pixelSize, QFont::PreferNoHinting))
                     .first;
        }
        if (!rf->second.isValid())
            return;
        const QString text = QString::fromUtf8(utf8);
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(text.size());
        positions.reserve(text.size());
        const QPointF start = at(run.x, run.y);
        double units = 0;
        // Pixels per font design unit. Advances are summed in design units and scaled once per
        // glyph, so rounding does not pile up along the run: at 16 px and 1000 units per em, an
        // advance of 500 moves 8 px.
        const double unitToPx = st.size * (25.4 / 72.0) / face.unitsPerEm() * scale;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            // Characters beyond the basic plane take two UTF-16 units but give one glyph; the
            // extra step keeps the second half from being drawn by itself.
            if (text[i].isHighSurrogate() && i + 1 < text.size()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            glyphs.append(face.glyphIndex(c));
            positions.append(QPointF(start.x() + units * unitToPx, start.y()));
            units += face.advance(c);
        }
        QGlyphRun glyphRun;
        glyphRun.setRawFont(rf->second);
        glyphRun.setGlyphIndexes(glyphs);
        glyphRun.setPositions(positions);
        painter.setPen(colorOf(st.color));
        painter.drawGlyphRun(QPointF(0, 0), glyphRun);
    };

    for (const Item& it : page.items()) {
        if (printing && !it.printable())
            continue;
        const ItemStyle& st = report_.styles()[it.style];
        switch (it.kind) {
        case ItemKind::Text:
            drawBox(it.box(), st);
            for (const TextRun& run : page.runs(it))
                drawRun(run);
            break;
        case ItemKind::Rect:
            drawBox(it.box(), st);
            break;
        case ItemKind::Line:
            if (st.frameWidth <= 0)
                break;
            line(QPointF(it.x, it.y), it.lineEnd(), st.frameColor, st.frameWidth);
            break;
        case ItemKind::Image: {
            auto img = cache_->images.find(it.data);
            // A picture that fails to decode is cached as a null image, so it is not decoded again
            // on each paint.
            if (img == cache_->images.end())
                img =
                    cache_->images.emplace(it.data, decodePicture(report_.images()[it.data])).first;
            if (!img->second.isNull())
                painter.drawImage(rect(it.box()), img->second);
            break;
        }
        }
    }
    painter.restore();
}

QImage PageRenderer::image(int pageIndex, double dpi) {
    const PreparedPage& page = report_.pages().at(std::size_t(pageIndex));
    const double scale = dpi / 25.4;
    // An A4 page at 96 dpi gives 794 × 1123 pixels. The new image holds undefined pixels until it
    // is filled with white.
    QImage img(int(std::lround(page.width() * scale)), int(std::lround(page.height() * scale)),
               QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(int(std::lround(scale * 1000)));
    img.setDotsPerMeterY(int(std::lround(scale * 1000)));
    QPainter painter(&img);
    paint(painter, pageIndex, QPointF(0, 0), scale);
    return img;
}

void savePagePng(const PreparedReport& report, int page, const QString& path, double dpi) {
    PageRenderer renderer(report);
    // Rendering is finished before any writing starts; only the PNG encoding runs inside the
    // callback.
    const QImage img = renderer.image(page, dpi);
    writeAtomically(path, [&](QIODevice& out) {
        if (!img.save(&out, "PNG"))
            throw rtl::Exception(QStringLiteral("no se pudo codificar la imagen"));
    });
}

} // namespace reportkit
