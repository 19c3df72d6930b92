/*
 * Measures the items of a prepared page and describes, one sentence per fault, where text or boxes
 * break the layout. layoutFaults makes four passes: it gathers text and picture boxes while
 * checking the ink of the texts, then compares the boxes with one another, with the strokes of
 * rules and frames, and with framed rectangles. Its helpers share one tolerance. Coordinates are
 * millimetres, with y growing downwards.
 */
#include "PageGeometry.h"

#include "reportkit/Fonts.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace fixture {

using reportkit::Item;
using reportkit::ItemKind;
using reportkit::PreparedPage;
using reportkit::PreparedReport;

namespace {

// Boxes are stored in hundredths of a millimetre; closer than this is touching.
constexpr double tolerance = 0.05;

// Edges must pass each other by more than the tolerance. Boxes spanning 0 to 10 and 9.97 to 20
// only touch, because 9.97 is not below 9.95.
bool interiorsOverlap(const QRectF& a, const QRectF& b) {
    return a.left() < b.right() - tolerance && b.left() < a.right() - tolerance &&
           a.top() < b.bottom() - tolerance && b.top() < a.bottom() - tolerance;
}

// Here the tolerance loosens the test: inner may stick out by up to 0.05 mm on each side.
bool within(const QRectF& inner, const QRectF& outer) {
    return inner.left() >= outer.left() - tolerance && inner.right() <= outer.right() + tolerance &&
           inner.top() >= outer.top() - tolerance && inner.bottom() <= outer.bottom() + tolerance;
}

QString quoted(const PreparedPage& page, const Item& item) {
    if (item.kind == ItemKind::Image)
        return QStringLiteral("the picture");
    // A bar replaces each line break, so that the quoted text keeps a fault on one line.
    QString text = page.text(item);
    text.replace(u'\n', u'|');
    return u'"' + text.trimmed().left(40) + u'"';
}

// A straight stroke of a rule or a frame, and the item that draws it.
struct Stroke {
    QPointF from, to;
    // Index into page.items(). layoutFaults compares it, so that a text's own frame is not
    // reported as a line through that text.
    std::size_t owner;
};

// A rule gives one stroke; a framed rectangle or text gives one for each side set in its
// frameLines bits. Pictures give none.
std::vector<Stroke> strokesOf(const PreparedReport& report, const PreparedPage& page) {
    std::vector<Stroke> out;
    for (std::size_t i = 0; i < page.items().size(); ++i) {
        const Item& it = page.items()[i];
        if (it.kind == ItemKind::Line) {
            out.push_back({QPointF(it.x, it.y), it.lineEnd(), i});
            continue;
        }
        if (it.kind != ItemKind::Rect && it.kind != ItemKind::Text)
            continue;
        const reportkit::ItemStyle& s = report.style(it);
        if (s.frameLines == reportkit::FrameNone || s.frameWidth <= 0)
            continue;
        const QRectF b = it.box();
        if (s.frameLines & reportkit::FrameTop)
            out.push_back({b.topLeft(), b.topRight(), i});
        if (s.frameLines & reportkit::FrameBottom)
            out.push_back({b.bottomLeft(), b.bottomRight(), i});
        if (s.frameLines & reportkit::FrameLeft)
            out.push_back({b.topLeft(), b.bottomLeft(), i});
        if (s.frameLines & reportkit::FrameRight)
            out.push_back({b.topRight(), b.bottomRight(), i});
    }
    return out;
}

// A horizontal or vertical stroke through the inside of a box.
bool crosses(const Stroke& s, const QRectF& box) {
    // The ends are sorted because a stroke may be stored in either direction.
    const double x1 = std::min(s.from.x(), s.to.x()), x2 = std::max(s.from.x(), s.to.x());
    const double y1 = std::min(s.from.y(), s.to.y()), y2 = std::max(s.from.y(), s.to.y());
    // For a horizontal stroke y1 stands for the whole line. In a box from y 10 to 20, a stroke at
    // 10.03 runs along the edge and does not count, while one at 10.1 does if it also reaches into
    // the box sideways.
    if (y2 - y1 < tolerance)
        return y1 > box.top() + tolerance && y1 < box.bottom() - tolerance &&
               x1 < box.right() - tolerance && x2 > box.left() + tolerance;
    if (x2 - x1 < tolerance)
        return x1 > box.left() + tolerance && x1 < box.right() - tolerance &&
               y1 < box.bottom() - tolerance && y2 > box.top() + tolerance;
    // A slanted stroke never counts as crossing.
    return false;
}

} // namespace

std::vector<QRectF> inkOf(const PreparedReport& report, const PreparedPage& page,
                          const Item& item) {
    std::vector<QRectF> out;
    for (const reportkit::TextRun& run : page.runs(item)) {
        QString text = QString::fromUtf8(page.utf8(run.text));
        while (!text.isEmpty() && text.back() == u' ')
            text.chop(1);
        // A run of nothing but spaces leaves no ink, so the result can have fewer rectangles than
        // the item has runs.
        if (text.isEmpty())
            continue;
        const reportkit::ItemStyle& s = report.styles()[run.style];
        const reportkit::FontFace& face = reportkit::fontFace(report.fonts()[s.font]);
        const double ascent = face.toMm(face.ascent(), s.size);
        const double descent = face.toMm(face.descent(), s.size);
        // run.y is the baseline, while the rectangle wants its top edge. With a baseline at 50, an
        // ascent of 3 and a descent of 1, the ink spans 47 to 51.
        out.emplace_back(run.x, run.y - ascent, face.width(text, s.size), ascent + descent);
    }
    return out;
}

QStringList layoutFaults(const PreparedReport& report, int pageIndex) {
    const PreparedPage& page = report.pages().at(std::size_t(pageIndex));
    const std::vector<Item>& items = page.items();
    QStringList faults;
    // Indices rather than copies, so that they can be compared with Stroke::owner.
    std::vector<std::size_t> boxes; // texts and pictures
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.kind == ItemKind::Image)
            boxes.push_back(i);
        if (it.kind != ItemKind::Text)
            continue;
        boxes.push_back(i);
        for (const QRectF& ink : inkOf(report, page, it))
            if (!within(ink, it.box())) {
                faults << QStringLiteral("%1 prints outside its cell").arg(quoted(page, it));
                // One report per text is enough, however many of its runs stick out.
                break;
            }
    }
    // b starts after a, so each pair is compared once and no box is compared with itself.
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b)
            if (interiorsOverlap(items[boxes[a]].box(), items[boxes[b]].box()))
                faults << QStringLiteral("%1 lies over %2")
                              .arg(quoted(page, items[boxes[a]]), quoted(page, items[boxes[b]]));
    for (const Stroke& s : strokesOf(report, page))
        for (const std::size_t i : boxes)
            if (i != s.owner && crosses(s, items[i].box()))
                faults << QStringLiteral("a line at %1, %2 mm runs through %3")
                              .arg(s.from.x(), 0, 'f', 1)
                              .arg(s.from.y(), 0, 'f', 1)
                              .arg(quoted(page, items[i]));
    for (const Item& frame : items) {
        if (frame.kind != ItemKind::Rect || report.style(frame).frameLines == reportkit::FrameNone)
            continue;
        const QRectF f = frame.box();
        for (const std::size_t i : boxes) {
            const QRectF b = items[i].box();
            // The top left corner alone decides whether a box belongs to the frame. With a frame
            // from y 10 to 30, a box from 28 to 33 begins inside and is reported; one from 30 to
            // 35 starts on the lower edge and is not.
            const bool begins =
                b.top() >= f.top() - tolerance && b.top() < f.bottom() - tolerance &&
                b.left() >= f.left() - tolerance && b.left() < f.right() - tolerance;
            if (begins && !within(b, f))
                faults << QStringLiteral("%1 begins inside a frame and ends outside it")
                              .arg(quoted(page, items[i]));
        }
    }
    return faults;
}

std::vector<Item> itemsStartingWith(const PreparedReport& report, int page, const QString& prefix) {
    std::vector<Item> out;
    const PreparedPage& p = report.pages().at(std::size_t(page));
    for (const Item& it : p.items())
        if (it.kind == ItemKind::Text && p.text(it).startsWith(prefix))
            out.push_back(it);
    return out;
}

} // namespace fixture
