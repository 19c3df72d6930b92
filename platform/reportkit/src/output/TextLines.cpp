/*
 * Collects the non-blank text runs of a page, sorts them by baseline, groups them into lines and
 * then orders each line from left to right.
 */
#include "TextLines.h"

#include <algorithm>

namespace reportkit {

std::vector<TextLine> textLines(const PreparedPage& page) {
    struct Run {
        double x, y;
        QString text;
    };
    std::vector<Run> runs;
    for (const Item& it : page.items()) {
        if (it.kind != ItemKind::Text)
            continue;
        for (const TextRun& r : page.runs(it)) {
            QString text = QString::fromUtf8(page.utf8(r.text));
            if (!text.trimmed().isEmpty())
                runs.push_back({r.x, r.y, std::move(text)});
        }
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run& a, const Run& b) { return a.y < b.y; });
    std::vector<TextLine> lines;
    for (Run& r : runs) {
        // Measured from the line's first baseline, so a line cannot drift: 10.0 and 10.8 share
        // one, while 11.2 starts the next.
        if (lines.empty() || r.y - lines.back().y > 1.0)
            lines.push_back({r.y, {}});
        lines.back().pieces.push_back({r.x, std::move(r.text)});
    }
    for (TextLine& l : lines)
        std::stable_sort(
            l.pieces.begin(), l.pieces.end(),
            [](const TextLine::Piece& a, const TextLine::Piece& b) { return a.x < b.x; });
    return lines;
}

} // namespace reportkit
