/*
 * Breaks styled paragraphs into lines and places their text, with helpers for font size, line
 * splitting and simple tags. For each paragraph layoutText runs a Builder, which cuts the spans
 * into words, blanks and tabs and collects them in a LineDraft at the pen position x_. finishLine
 * turns the draft into a Line, has emitPieces add its pieces, and clears the draft, x_ and
 * afterTab_ for the next line. The builders add to one Block, whose height so far is the top of
 * the next line.
 */
#include "TextLayout.h"

#include <algorithm>
#include <cmath>

namespace reportkit::layout {

namespace {

// Millimetres of slack in comparisons, so that rounding in summed widths does not wrap a word that
// fits exactly.
constexpr double eps = 1e-6;

// A no-break space is not in this list, so it stays inside its word and gives no place to break.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x3000);
}

// A run of characters of one span: a word part, blanks or a tab.
struct Frag {
    int span;
    int begin;
    int length;
    double width;
};

struct Token {
    enum Kind { Word, Blank, Tab } kind;
    std::vector<Frag> frags; // one for Blank and Tab
    double width = 0;
};

// Words are joined across spans, blanks are not: "ab" in bold followed by "c d" in plain gives a
// word of two frags, a blank and a word. A tab has width 0 here because its reach depends on where
// the line stands when it is placed.
std::vector<Token> tokenize(const Paragraph& p) {
    std::vector<Token> tokens;
    for (int s = 0; s < int(p.spans.size()); ++s) {
        const Span& span = p.spans[std::size_t(s)];
        const QString& t = span.text;
        int i = 0;
        const int n = int(t.size());
        while (i < n) {
            if (t[i] == QLatin1Char('\t')) {
                tokens.push_back({Token::Tab, {{s, i, 1, 0}}, 0});
                ++i;
                continue;
            }
            const bool blank = isBlank(t[i]);
            int j = i;
            while (j < n && t[j] != QLatin1Char('\t') && isBlank(t[j]) == blank)
                ++j;
            const double w = span.face->width(QStringView(t).mid(i, j - i), span.size);
            const Frag f{s, i, j - i, w};
            if (!blank && !tokens.empty() && tokens.back().kind == Token::Word &&
                tokens.back().frags.back().span != s) {
                // A word that goes on in another style stays one word.
                tokens.back().frags.push_back(f);
                tokens.back().width += w;
            } else {
                tokens.push_back({blank ? Token::Blank : Token::Word, {f}, w});
            }
            i = j;
        }
    }
    return tokens;
}

struct Placed {
    Frag frag;
    double x;
    int word; // index of the word on the line, -1 for blanks
};

struct LineDraft {
    std::vector<Placed> items;
    std::vector<int> spans; // spans that touch the line (metrics)
    double visibleWidth = 0;
    int words = 0;
    int gaps = 0; // blank runs between words
};

class Builder {
public:
    // A width of zero or less turns wrapping off, and a tab width of zero or less becomes 12.7,
    // which keeps the division in run() defined.
    Builder(const Paragraph& p, double width, bool wrap, double tabWidth, Block& out)
        : p_(p)
        , width_(width)
        , wrap_(wrap && width > eps)
        , tab_(tabWidth > eps ? tabWidth : 12.7)
        , out_(out) {}

    void run() {
        const std::vector<Token> tokens = tokenize(p_);
        // Blanks wait here until the next token shows whether they are needed: they are placed
        // before a word that stays on the line and dropped when the line breaks, so the new line
        // starts with the word itself.
        std::vector<const Token*> pendingBlanks;
        for (const Token& tok : tokens) {
            switch (tok.kind) {
            case Token::Blank:
                pendingBlanks.push_back(&tok);
                break;
            case Token::Tab: {
                placeBlanks(pendingBlanks);
                // The pen always moves on, also from a stop: with 12.7 mm tabs, 5 goes to 12.7 and
                // 12.7 goes to 25.4. The eps counts a position a rounding error short of a stop as
                // being on it. A tab never breaks the line; the word after it may.
                const double next = (std::floor(x_ / tab_ + eps) + 1) * tab_;
                touch(tok.frags.front().span);
                x_ = next;
                afterTab_ = true;
                break;
            }
            case Token::Word: {
                double blanks = 0;
                for (const Token* b : pendingBlanks)
                    blanks += b->width;
                // With 50 mm of width, the pen at 40, a blank of 2 and a word of 9, the sum of 51
                // breaks the line and the word starts at 0. Without hasWord() a word too wide for
                // any line would first leave an empty line behind.
                if (wrap_ && hasWord() && x_ + blanks + tok.width > width_ + eps) {
                    // Dropped blanks still touch the line they ended, so their font counts for its
                    // height.
                    for (const Token* b : pendingBlanks)
                        touch(b->frags.front().span);
                    pendingBlanks.clear();
                    finishLine(false);
                }
                placeBlanks(pendingBlanks);
                if (wrap_ && !hasWord() && x_ + tok.width > width_ + eps)
                    placeBrokenWord(tok);
                else
                    placeWord(tok);
                break;
            }
            }
        }
        for (const Token* b : pendingBlanks)
            touch(b->frags.front().span);
        // Runs even when there were no tokens, which is how an empty paragraph gets its line.
        finishLine(true);
    }

private:
    // A tab counts as content, so a word that does not fit after it moves to the next line whole
    // instead of being broken at once.
    bool hasWord() const { return line_.words > 0 || afterTab_; }

    void touch(int span) {
        if (std::find(line_.spans.begin(), line_.spans.end(), span) == line_.spans.end())
            line_.spans.push_back(span);
    }

    // Blanks before the first word are an indent and not a gap to stretch. Waiting blanks of
    // several spans count as one gap.
    void placeBlanks(std::vector<const Token*>& blanks) {
        if (!blanks.empty() && line_.words > 0)
            ++line_.gaps;
        for (const Token* b : blanks) {
            line_.items.push_back({b->frags.front(), x_, -1});
            touch(b->frags.front().span);
            x_ += b->width;
        }
        blanks.clear();
    }

    // The frags of a word share one word number, so that justification never opens a gap where
    // only the style changes.
    void placeWord(const Token& tok) {
        for (const Frag& f : tok.frags) {
            line_.items.push_back({f, x_, line_.words});
            touch(f.span);
            x_ += f.width;
        }
        ++line_.words;
        line_.visibleWidth = x_;
    }

    // A word wider than a whole line: as many characters as fit on each line.
    void placeBrokenWord(const Token& tok) {
        // With characters 3 mm wide and a width of 10, a word of seven becomes lines of three,
        // three and one. The last part leaves its line open, so the text that follows goes on
        // beside it.
        for (const Frag& f : tok.frags) {
            const Span& span = p_.spans[std::size_t(f.span)];
            int start = f.begin;
            const int end = f.begin + f.length;
            while (start < end) {
                int stop = start;
                double w = 0;
                while (stop < end) {
                    int step = 1;
                    // A surrogate pair is measured and moved as one character and never split
                    // between lines.
                    if (span.text[stop].isHighSurrogate() && stop + 1 < end)
                        step = 2;
                    const double cw =
                        span.face->width(QStringView(span.text).mid(stop, step), span.size);
                    // On an empty line the first character is taken even if it is wider than the
                    // line; otherwise the loop would never advance.
                    if (x_ + w + cw > width_ + eps && (stop > start || x_ > eps))
                        break;
                    w += cw;
                    stop += step;
                }
                if (stop == start) { // nothing fits after what the line holds
                    finishLine(false);
                    continue;
                }
                line_.items.push_back({{f.span, start, stop - start, w}, x_, line_.words});
                touch(f.span);
                x_ += w;
                line_.visibleWidth = x_;
                start = stop;
                if (start < end) {
                    ++line_.words;
                    finishLine(false);
                }
            }
        }
        ++line_.words;
    }

    void finishLine(bool last) {
        // Spans without text touch nothing, so the first span lends its font to the line. A
        // paragraph with no spans gets a line of height 0.
        if (line_.spans.empty() && !p_.spans.empty())
            line_.spans.push_back(0);
        // Ascent and descent are taken separately because the styles share one baseline: 3 and 1
        // beside 2 and 1.5 make a line of 4.5.
        double ascent = 0, descent = 0;
        for (int s : line_.spans) {
            const Span& span = p_.spans[std::size_t(s)];
            ascent = std::max(ascent, span.face->toMm(span.face->ascent(), span.size));
            descent = std::max(descent, span.face->toMm(span.face->descent(), span.size));
        }
        Line line;
        line.top = out_.height;
        line.baseline = line.top + ascent;
        line.height = ascent + descent;
        line.width = line_.visibleWidth;
        const int lineIndex = int(out_.lines.size());
        out_.lines.push_back(line);
        out_.height += line.height;

        // Negative for an unwrapped line that is too long: right-aligned text then runs out to the
        // left, centred text on both sides, and justification is left out.
        const double room = width_ - line_.visibleWidth;
        double offset = 0, stretch = 0;
        const bool justify = p_.align == HAlign::Justify && !last && line_.gaps > 0 && room > 0;
        if (p_.align == HAlign::Right)
            offset = room;
        else if (p_.align == HAlign::Center)
            offset = room / 2;
        else if (justify)
            stretch = room / line_.gaps;
        emitPieces(lineIndex, offset, justify, stretch);

        line_ = LineDraft();
        x_ = 0;
        afterTab_ = false;
    }

    void emitPieces(int lineIndex, double offset, bool justify, double stretch) {
        // Blanks at the end of the line take no room.
        auto& items = line_.items;
        // visibleWidth already ends at the last word, so this does not change the alignment.
        while (!items.empty() && items.back().word < 0)
            items.pop_back();
        int gap = 0;
        int lastWord = -1;
        bool afterBlank = false;
        // Points into out_.pieces and is set again after each push_back, which may move the
        // elements.
        Piece* open = nullptr;
        double openEnd = 0;
        for (const Placed& it : items) {
            const Span& span = p_.spans[std::size_t(it.frag.span)];
            const QString text = span.text.mid(it.frag.begin, it.frag.length);
            const bool startsWord = it.word >= 0 && it.word != lastWord;
            // Counts the gaps passed so far; with a stretch of 2 mm the third word is shifted by
            // 4.
            if (justify && startsWord && afterBlank && lastWord >= 0)
                ++gap;
            const double x = offset + it.x + gap * stretch;
            const bool sameLook = open && open->style == span.style && open->face == span.face &&
                                  open->size == span.size && open->underline == span.underline;
            if (it.word < 0 && justify && open) {
                // Justified words are pieces of their own; a blank after a
                // word stays in that word's text and prints nothing.
                open->text += text;
            } else if (sameLook && std::abs(openEnd - x) < 1e-4 && !(justify && startsWord)) {
                // Neighbours of one look that touch share a piece. A tab leaves a hole between
                // openEnd and x, so the text after it starts a new one.
                open->text += text;
                // Measured from the start of the piece, so blanks before this word are now
                // included, while blanks at the end never are.
                if (it.word >= 0)
                    open->width = x + it.frag.width - open->x;
            } else {
                Piece piece;
                piece.x = x;
                piece.line = lineIndex;
                piece.text = text;
                piece.width = it.word >= 0 ? it.frag.width : 0;
                piece.face = span.face;
                piece.size = span.size;
                piece.style = span.style;
                piece.underline = span.underline;
                out_.pieces.push_back(std::move(piece));
                open = &out_.pieces.back();
            }
            openEnd = x + it.frag.width;
            afterBlank = it.word < 0;
            if (it.word >= 0)
                lastWord = it.word;
        }
    }

    const Paragraph& p_;
    double width_;
    bool wrap_;
    double tab_;
    Block& out_;
    LineDraft line_;
    double x_ = 0;
    bool afterTab_ = false;
};

} // namespace

Block layoutText(std::span<const Paragraph> paragraphs, double width, bool wordWrap,
                 double tabWidth) {
    Block block;
    for (const Paragraph& p : paragraphs)
        Builder(p, width, wordWrap, tabWidth, block).run();
    return block;
}

double fittingSize(double size, double width, double room, double smallest) {
    if (width <= room + eps || width <= 0)
        return size;
    // Rounded down, so that the line never comes out wider than the room.
    const double exact = size * std::max(0.0, room) / width;
    // The 1e-9 keeps a product that should be a whole number of tenths from dropping to the tenth
    // below.
    const double tenths = std::floor(exact * 10 + 1e-9) / 10;
    return std::min(size, std::max(smallest, tenths));
}

// Gives one line more than there are breaks: "a\r\nb\n" gives "a", "b" and an empty line, and
// empty text gives one empty line.
std::vector<QString> splitLines(const QString& text) {
    std::vector<QString> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.push_back(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines.push_back(text.mid(start));
    return lines;
}

std::vector<TaggedText> parseTags(const QString& text, bool bold, bool italic, bool underline) {
    std::vector<TaggedText> out;
    // Counters instead of flags, so that nested tags close in pairs: after two <b>, one </b>
    // leaves the text bold. They stop at 0, so a surplus closing tag has no later effect.
    int b = bold ? 1 : 0, i = italic ? 1 : 0, u = underline ? 1 : 0;
    QString current;
    auto flush = [&] {
        if (!current.isEmpty())
            out.push_back({current, b > 0, i > 0, u > 0});
        current.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype k = 0; k < n; ++k) {
        if (text[k] == QLatin1Char('<')) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), k);
            if (close > k) {
                // If this is no known tag, just the '<' is added as text and the scan goes on
                // behind it, so the tag in "< <b>x" is still found.
                const QString tag = text.mid(k + 1, close - k - 1).trimmed().toLower();
                int* counter = nullptr;
                int delta = 1;
                QString name = tag;
                if (name.startsWith(QLatin1Char('/'))) {
                    delta = -1;
                    name = name.mid(1).trimmed();
                }
                if (name == QLatin1String("b"))
                    counter = &b;
                else if (name == QLatin1String("i"))
                    counter = &i;
                else if (name == QLatin1String("u"))
                    counter = &u;
                if (counter) {
                    // The text so far must go out before the counter changes, because flush reads
                    // the current counters.
                    flush();
                    *counter = std::max(0, *counter + delta);
                    k = close;
                    continue;
                }
            }
        }
        current += text[k];
    }
    flush();
    // There is always at least one piece, so empty text still carries a style.
    if (out.empty())
        out.push_back({QString(), b > 0, i > 0, u > 0});
    return out;
}

} // namespace reportkit::layout
