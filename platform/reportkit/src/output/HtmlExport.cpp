// One HTML file: each page a box of its size, its items absolutely placed.
#include "ExportFile.h"
#include "Pictures.h"
#include "reportkit/Export.h"
#include "reportkit/Fonts.h"
#include "rtl/XmlText.h"

#include <cmath>

namespace reportkit {

namespace {

// QString::number always writes a decimal point, whatever the locale, as CSS needs: 12.346 gives
// "12.35mm".
QString mm(double v) {
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// The mask drops the alpha byte, and the padding keeps six digits: 0xFF00000A gives "#00000a".
QString color(QRgb c) {
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// Takes one side at a time. A side that is not drawn gives an empty string, so the caller can add
// the results without a test.
QString border(const ItemStyle& st, FrameLine side) {
    if (!(st.frameLines & side) || st.frameWidth <= 0)
        return QString();
    static const char* names[] = {"left", "top", "right", "bottom"};
    const int i = side == FrameLeft ? 0 : side == FrameTop ? 1 : side == FrameRight ? 2 : 3;
    return QStringLiteral("border-%1:%2 solid %3;")
        .arg(QLatin1String(names[i]), mm(st.frameWidth), color(st.frameColor));
}

// The head and the pages are tied together by index: style i is class "s" plus i and image i is
// class "img" plus i. Both must come from the same report, which is held by reference and has to
// outlive the writer.
class HtmlWriter {
public:
    explicit HtmlWriter(const PreparedReport& report)
        : report_(report) {}

    QString head() const {
        QString h =
            QStringLiteral(
                "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                "<style>\n"
                "body{background:#808080;margin:0;padding:8px 0}\n"
                ".page{position:relative;background:#fff;margin:0 auto 8px;overflow:hidden}\n"
                ".page>*{position:absolute;margin:0;padding:0;box-sizing:border-box}\n"
                ".t{white-space:pre;line-height:1}\n")
                .arg(rtl::XmlText(report_.title).toHtmlEscaped());
        // Each picture is embedded once, as a class background stretched to its box, so an image
        // used on many pages costs only a class name there.
        for (std::size_t i = 0; i < report_.images().size(); ++i)
            h += QStringLiteral(".img%1{background:url(data:image/png;base64,%2) 0 0/100% 100% "
                                "no-repeat}\n")
                     .arg(i)
                     .arg(QString::fromLatin1(pictureAsPng(report_.images()[i]).toBase64()));
        for (std::size_t i = 0; i < report_.styles().size(); ++i) {
            const ItemStyle& st = report_.styles()[i];
            const FontSpec& f = report_.fonts()[st.font];
            // The browser tries the family the report asks for, then the family of the face that
            // fontFace returned for it, then any sans-serif font.
            h += QStringLiteral(".s%1{font:%2%3%4pt '%5','%6',sans-serif;color:%7}\n")
                     .arg(i)
                     .arg(f.italic ? QStringLiteral("italic ") : QString(),
                          f.bold ? QStringLiteral("bold ") : QString(), QString::number(st.size),
                          rtl::XmlText(f.family), rtl::XmlText(fontFace(f).familyName()),
                          color(st.color));
        }
        // The body stays open for the pages; exportHtml writes the closing tags.
        return h + QStringLiteral("</style>\n</head>\n<body>\n");
    }

    QString page(const PreparedPage& p) const {
        QString out = QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                          .arg(mm(p.width()), mm(p.height()));
        // Lines are gathered apart and go into a single svg at the end of the page, so they are
        // drawn over the other items whatever their order.
        QString lines;
        for (const Item& it : p.items()) {
            const ItemStyle& st = report_.styles()[it.style];
            const QRectF b = it.box();
            const QString place =
                QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                    .arg(mm(b.left()), mm(b.top()), mm(b.width()), mm(b.height()));
            switch (it.kind) {
            case ItemKind::Text:
                out += box(place, st);
                for (const TextRun& run : p.runs(it)) {
                    const ItemStyle& rs = report_.styles()[run.style];
                    const FontFace& face = fontFace(report_.fonts()[rs.font]);
                    // A run is given by its baseline but CSS places a box by its top, so the
                    // ascent is taken off: a baseline at 50 mm with an ascent of 3.2 gives
                    // 46.80mm.
                    const double top = run.y - face.toMm(face.ascent(), rs.size);
                    // The text goes in with the last arg call, so a "%1" in it stays as it is.
                    out +=
                        QStringLiteral("<span class=\"t s%1\" style=\"left:%2;top:%3\">%4</span>\n")
                            .arg(run.style)
                            .arg(mm(run.x), mm(top),
                                 rtl::XmlText(QString::fromUtf8(p.utf8(run.text))).toHtmlEscaped());
                }
                break;
            case ItemKind::Rect:
                out += box(place, st);
                break;
            case ItemKind::Line:
                // Coordinates and stroke width are bare numbers in millimetres: the viewBox has
                // the page's size in the same unit as the svg element, so one user unit is one
                // millimetre.
                lines += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" "
                                        "stroke=\"%5\" stroke-width=\"%6\"/>\n")
                             .arg(it.x)
                             .arg(it.y)
                             .arg(it.lineEnd().x())
                             .arg(it.lineEnd().y())
                             .arg(color(st.frameColor))
                             .arg(st.frameWidth);
                break;
            case ItemKind::Image:
                out += QStringLiteral("<div class=\"img%1\" style=\"%2\"></div>\n")
                           .arg(it.data)
                           .arg(place);
                break;
            }
        }
        if (!lines.isEmpty())
            out += QStringLiteral("<svg style=\"left:0;top:0\" width=\"%1\" height=\"%2\" "
                                  "viewBox=\"0 0 %3 %4\">\n")
                       .arg(mm(p.width()), mm(p.height()))
                       .arg(p.width())
                       .arg(p.height()) +
                   lines + QStringLiteral("</svg>\n");
        return out + QStringLiteral("</div>\n");
    }

private:
    // Items with neither fill nor frame give no element, so plain text costs only its spans. The
    // box is written before the runs of its item and so lies behind them.
    QString box(const QString& place, const ItemStyle& st) const {
        if (qAlpha(st.fill) == 0 && st.frameLines == FrameNone)
            return QString();
        QString style = place;
        if (qAlpha(st.fill) != 0)
            style += QStringLiteral("background:%1;").arg(color(st.fill));
        for (FrameLine side : {FrameLeft, FrameTop, FrameRight, FrameBottom})
            style += border(st, side);
        return QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
    }

    const PreparedReport& report_;
};

} // namespace

void exportHtml(const PreparedReport& report, const QString& path, const ProgressFn& progress) {
    // Head, pages and closing tags must be written in this order. An exception from here leaves
    // through writeAtomically, so the target is replaced only by a complete document.
    writeAtomically(path, [&](QIODevice& out) {
        const HtmlWriter writer(report);
        auto put = [&](const QString& text) {
            const QByteArray bytes = text.toUtf8();
            // The device reports a failed write by its return value; throwing its error string
            // stops the export and gives the message its reason.
            if (out.write(bytes) != bytes.size())
                throw rtl::Exception(out.errorString());
        };
        put(writer.head());
        const int pages = report.pageCount();
        for (int p = 0; p < pages; ++p) {
            put(writer.page(report.pages()[std::size_t(p)]));
            // Called after each page with the number of pages done, starting at 1. An empty
            // function is skipped, and a result of false cancels even after the last page.
            if (progress && !progress(p + 1, pages))
                throw ECancelled();
        }
        put(QStringLiteral("</body>\n</html>\n"));
    });
}

} // namespace reportkit
