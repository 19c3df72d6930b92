#pragma once
// Text layout without a window: paragraphs of styled spans broken into lines
// of a given width, measured with the fonts' own metrics. Number in, numbers
// out; the engine turns the result into prepared runs.

#include "reportkit/Fonts.h"
#include "reportkit/Style.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace reportkit::layout {

/// Text in one style.
struct Span {
    QString text; // no line breaks; may hold '\t'
    const FontFace* face = nullptr;
    double size = 10.0;      // points
    std::uint16_t style = 0; // the caller's style number, passed through
    bool underline = false;
};

struct Paragraph {
    std::vector<Span> spans;
    HAlign align = HAlign::Left;
};

/// A placed piece of text, relative to the top-left corner of the text block.
struct Piece {
    double x = 0;     // millimetres
    int line = 0;     // index into Block::lines
    QString text;     // may end in blanks that print nothing
    double width = 0; // of the visible text, millimetres
    // Copied from the span the piece came from.
    const FontFace* face = nullptr;
    double size = 10.0;
    std::uint16_t style = 0;
    bool underline = false;
};

struct Line {
    double top = 0;
    double baseline = 0; // from the block's top
    double height = 0;
    double width = 0; // of the visible text
};

struct Block {
    std::vector<Line> lines;
    std::vector<Piece> pieces;
    double height = 0;
};

/// Lays out the paragraphs in `width` millimetres. With wordWrap, lines break
/// at blanks and a word wider than the width breaks between characters;
/// without it, each paragraph is one line (that may be wider than `width`).
/// Blanks at the end of a wrapped line take no width. Tabs advance to the next
/// multiple of tabWidth. An empty paragraph is an empty line of its font.
/// Justified lines (all but a paragraph's last) spread their blanks; their
/// words are separate pieces.
Block layoutText(std::span<const Paragraph> paragraphs, double width, bool wordWrap,
                 double tabWidth = 12.7);

/// The font size at which a line `width` millimetres wide at `size` points
/// fits in `room` millimetres: `size` itself when it fits; else the size in
/// proportion, rounded down to a tenth of a point (widths grow with the
/// size), and never below `smallest`.
double fittingSize(double size, double width, double room, double smallest = 1.0);

/// Splits text at CR LF, CR or LF.
std::vector<QString> splitLines(const QString& text);

/// Styled pieces of a text with <b>, <i>, <u> and their closing tags
/// (letter case ignored); any other '<' is text.
struct TaggedText {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};
std::vector<TaggedText> parseTags(const QString& text, bool bold, bool italic, bool underline);

} // namespace reportkit::layout
