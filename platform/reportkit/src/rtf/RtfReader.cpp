// Reader of the RTF subset that signature files and similar short documents
// use. It walks the bytes once with an explicit group stack, so no input can
// exhaust the call stack.
#include "CodePage.h"
#include "reportkit/RichText.h"
#include "rtl/Exceptions.h"

#include <QStringList>

#include <vector>

namespace reportkit {

namespace {

// Limits the memory the group stack can take: with this many groups open, one more is refused.
constexpr int maxDepth = 10000;

// Where the text of a group goes. A group set to Skip is still parsed, so that its braces balance
// and its binary data is jumped over.
enum class Destination : std::uint8_t { Text, FontTable, ColorTable, Skip };

// The settings that belong to a group. An opening brace copies them and the closing brace drops
// the copy, so a change made inside a group ends with it.
struct State {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double size = 0; // points; 0 = the cell's
    int font = -1;
    QRgb color = qRgb(0, 0, 0);
    HAlign align = HAlign::Left;
    int unicodeSkip = 1; // \ucN
    Destination destination = Destination::Text;
};

// Does not return, so callers go on as if the condition they tested were false.
[[noreturn]] void malformed(const QString& why) {
    throw rtl::Exception(QStringLiteral("El documento RTF no es válido: %1").arg(why));
}

// Exact, case-sensitive match against destinations whose content is not body text. An unlisted
// word leaves its group's text in the document: fldinst, a field's instruction, is dropped, while
// the text under fldrslt, its result, stays.
bool isSkippedDestination(const QByteArray& word) {
    static const char* const names[] = {
        "info",
        "stylesheet",
        "pict",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "object",
        "fldinst",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "xmlnstbl",
        "listtable",
        "listoverridetable",
        "rsidtbl",
        "generator",
        "pgdsctbl",
        "filetbl",
        "revtbl",
        "annotation",
        "atnid",
        "atnauthor",
        "bkmkstart",
        "bkmkend",
        "nonshppict",
        "shp",
        "template",
        "userprops",
        "xe",
        "tc",
        "txe",
        "private",
        "mmathPr",
        "wgrffmtfilter",
    };
    for (const char* n : names)
        if (word == n)
            return true;
    return false;
}

// Reads one document, once: read() moves the result out at the end. It keeps a reference to the
// bytes, which must outlive it. The main loop handles braces and plain bytes and passes each
// backslash to control(), which ends in symbol() or word_(); text from all of them reaches
// emitText().
class Reader {
public:
    explicit Reader(const QByteArray& data)
        : d_(data) {}

    // Succeeds only when the outermost group closes; whatever follows that brace is not read.
    RichDocument read() {
        skipBlanks();
        if (!d_.mid(pos_, 5).startsWith("{\\rtf"))
            malformed(QStringLiteral("no comienza con {\\rtf"));
        while (pos_ < d_.size()) {
            const char c = d_[pos_];
            if (c == '{') {
                ++pos_;
                if (int(stack_.size()) >= maxDepth)
                    malformed(QStringLiteral("demasiados grupos anidados"));
                // The outermost group starts from the defaults, an inner one from its parent's
                // current settings.
                stack_.push_back(stack_.empty() ? State() : stack_.back());
                continue;
            }
            if (c == '}') {
                ++pos_;
                if (stack_.empty())
                    malformed(QStringLiteral("una llave de cierre sin apertura"));
                closeGroup();
                if (stack_.empty())
                    return finish();
                continue;
            }
            if (stack_.empty())
                malformed(QStringLiteral("texto fuera del documento"));
            if (c == '\\') {
                ++pos_;
                control();
                continue;
            }
            ++pos_;
            // Raw line breaks only lay out the source. They are dropped before character(), so
            // they do not count as replacement characters either.
            if (c == '\r' || c == '\n')
                continue;
            character(decodeByte(static_cast<unsigned char>(c)));
        }
        // Reached only when the bytes run out with a group still open.
        malformed(QStringLiteral("el documento está incompleto (faltan llaves de cierre)"));
    }

private:
    State& st() { return stack_.back(); }

    void skipBlanks() {
        while (pos_ < d_.size() &&
               (d_[pos_] == ' ' || d_[pos_] == '\t' || d_[pos_] == '\r' || d_[pos_] == '\n'))
            ++pos_;
    }

    QChar decodeByte(unsigned char b) const {
        return b < 0x80 ? QChar(char16_t(b)) : windows1252(b);
    }

    // Stores a font entry whose name lacks its final semicolon: {\f0 Arial} is added here, whereas
    // {\f0 Arial;} was added by emitText(), which left the name empty.
    void closeGroup() {
        const State closing = stack_.back();
        stack_.pop_back();
        if (closing.destination == Destination::FontTable && !fontName_.isEmpty()) {
            fonts_.emplace_back(fontNumber_, fontName_.trimmed());
            fontName_.clear();
        }
    }

    // A character of text; with pending \uN replacement characters to skip,
    // the character is one of them.
    void character(QChar ch) {
        if (skipCount_ > 0) {
            --skipCount_;
            return;
        }
        emitText(QString(ch));
    }

    // Sends text to the current group's destination. Body text joins the last run when the look is
    // the same, so characters arriving one by one still form a single run.
    void emitText(const QString& text) {
        State& s = st();
        switch (s.destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            // Names arrive a character at a time, so fontName_ gathers them across calls until a
            // semicolon ends the entry.
            for (QChar c : text) {
                if (c == QLatin1Char(';')) {
                    fonts_.emplace_back(fontNumber_, fontName_.trimmed());
                    fontName_.clear();
                } else {
                    fontName_ += c;
                }
            }
            return;
        case Destination::ColorTable:
            // Each semicolon closes an entry with the components read so far. In
            // {\colortbl;\red255;} the first one stores black as entry 0 and the second stores red
            // as entry 1, which \cf1 then selects.
            for (QChar c : text)
                if (c == QLatin1Char(';')) {
                    colors_.push_back(qRgb(red_, green_, blue_));
                    red_ = green_ = blue_ = 0;
                }
            return;
        case Destination::Text:
            break;
        }
        RichRun look;
        look.bold = s.bold;
        look.italic = s.italic;
        look.underline = s.underline;
        look.size = s.size;
        look.color = s.color;
        // Resolved now rather than at the end, so the font table has to come before the text that
        // uses it.
        look.family = fontFamily(s.font);
        std::vector<RichRun>& runs = paragraph_.runs;
        if (!runs.empty()) {
            RichRun& last = runs.back();
            if (last.bold == look.bold && last.italic == look.italic &&
                last.underline == look.underline && last.size == look.size &&
                last.color == look.color && last.family == look.family) {
                last.text += text;
                return;
            }
        }
        look.text = text;
        runs.push_back(std::move(look));
    }

    // Searches by number, since font numbers need not be consecutive. The first match wins, and an
    // unknown number gives an empty family.
    QString fontFamily(int number) const {
        for (const auto& [n, name] : fonts_)
            if (n == number)
                return name;
        return QString();
    }

    // Does nothing outside body text, so a \par in a skipped header adds no line. The alignment is
    // the one in force when the paragraph ends, and a paragraph without runs is kept as an empty
    // line.
    void endParagraph() {
        if (st().destination != Destination::Text)
            return;
        paragraph_.align = st().align;
        doc_.paragraphs.push_back(std::move(paragraph_));
        paragraph_ = RichParagraph();
    }

    // Starts just after the backslash and splits off the word, its number and one delimiting
    // space: "\fs24 Hola" gives fs and 24, and the text resumes at the H.
    void control() {
        if (pos_ >= d_.size())
            malformed(QStringLiteral("el documento termina en una barra invertida"));
        const char c = d_[pos_];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            ++pos_;
            symbol(c);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < d_.size() &&
               ((d_[pos_] >= 'a' && d_[pos_] <= 'z') || (d_[pos_] >= 'A' && d_[pos_] <= 'Z')))
            ++pos_;
        const QByteArray word = d_.mid(start, pos_ - start);
        bool hasParam = false;
        long param = 0;
        bool negative = false;
        if (pos_ < d_.size() && d_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        int digits = 0;
        while (pos_ < d_.size() && d_[pos_] >= '0' && d_[pos_] <= '9') {
            // Digits past the tenth are consumed but not added, which bounds the value and keeps
            // them from showing up as text.
            if (digits++ < 10)
                param = param * 10 + (d_[pos_] - '0');
            ++pos_;
            hasParam = true;
        }
        if (negative)
            param = -param;
        if (pos_ < d_.size() && d_[pos_] == ' ')
            ++pos_;
        // A whole control word counts as one replacement character and is not carried out. \bin is
        // exempt because its raw bytes must be jumped in any case, or braces among them would be
        // taken for groups.
        if (skipCount_ > 0 && word != "bin") {
            --skipCount_;
            return;
        }
        word_(word, hasParam, param);
    }

    void symbol(char c) {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            character(QLatin1Char(c));
            return;
        case '~':
            character(QChar(0x00A0));
            return;
        case '_':
            character(QChar(0x2011));
            return;
        case '-':
            return; // optional hyphen
        // Drops the rest of the group unless a destination word that word_() handles, such as
        // colortbl, changes it again.
        case '*':
            st().destination = Destination::Skip;
            return;
        // A backslash before a line break means the same as \par.
        case '\r':
        case '\n':
            endParagraph();
            return;
        case '\'': {
            if (pos_ + 2 > d_.size())
                malformed(QStringLiteral("un código \\' incompleto"));
            bool ok = false;
            const int b = d_.mid(pos_, 2).toInt(&ok, 16);
            pos_ += 2;
            if (!ok)
                malformed(QStringLiteral("un código \\' no hexadecimal"));
            character(decodeByte(static_cast<unsigned char>(b)));
            return;
        }
        default:
            return;
        }
    }

    // Applies one control word to the current group. Words that match no branch are ignored.
    void word_(const QByteArray& w, bool hasParam, long param) {
        State& s = st();
        // A toggle is on without a number or with a nonzero one: \b and \b1 start bold, \b0 ends
        // it.
        const bool on = !hasParam || param != 0;
        // All four end the paragraph, so "a\line b" becomes two paragraphs.
        if (w == "par" || w == "line" || w == "sect" || w == "page") {
            endParagraph();
        } else if (w == "pard") {
            s.align = HAlign::Left;
        } else if (w == "plain") {
            // Resets the character look only; alignment belongs to \pard.
            s.bold = s.italic = s.underline = false;
            s.size = 0;
            s.font = -1;
            s.color = qRgb(0, 0, 0);
        } else if (w == "b") {
            s.bold = on;
        } else if (w == "i") {
            s.italic = on;
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash") {
            s.underline = on;
        } else if (w == "ulnone") {
            s.underline = false;
        } else if (w == "fs") {
            // The number is in half-points: \fs24 is 12 points.
            s.size = hasParam && param > 0 ? param / 2.0 : 0;
        } else if (w == "f") {
            // Inside the font table the word numbers the entry being read; elsewhere it selects a
            // font.
            if (s.destination == Destination::FontTable)
                fontNumber_ = int(param);
            else
                s.font = int(param);
        } else if (w == "cf") {
            // Entry 0 of the table is the automatic colour (an empty entry).
            s.color = param >= 0 && param < long(colors_.size()) ? colors_[std::size_t(param)]
                                                                 : qRgb(0, 0, 0);
        } else if (w == "ql") {
            s.align = HAlign::Left;
        } else if (w == "qr") {
            s.align = HAlign::Right;
        } else if (w == "qc") {
            s.align = HAlign::Center;
        } else if (w == "qj") {
            s.align = HAlign::Justify;
        } else if (w == "tab") {
            character(QLatin1Char('\t'));
        } else if (w == "u") {
            const auto code = char16_t(param < 0 ? param + 65536 : param);
            emitText(QString(QChar(code)));
            // Set after the text has gone out, so that it applies only to what follows.
            skipCount_ = s.unicodeSkip;
        } else if (w == "uc") {
            s.unicodeSkip = int(std::max(0L, param));
        } else if (w == "deftab") {
            // The number is in twips, 1440 to the inch: 720 gives 12.7 mm. Zero or less keeps the
            // previous width.
            if (param > 0)
                doc_.tabWidth = param / 1440.0 * 25.4;
        } else if (w == "fonttbl") {
            s.destination = Destination::FontTable;
        } else if (w == "colortbl") {
            s.destination = Destination::ColorTable;
        } else if (w == "red") {
            // Held until the next semicolon of the colour table; the mask keeps each component
            // within 0 to 255.
            red_ = int(param & 255);
        } else if (w == "green") {
            green_ = int(param & 255);
        } else if (w == "blue") {
            blue_ = int(param & 255);
        } else if (w == "emdash") {
            character(QChar(0x2014));
        } else if (w == "endash") {
            character(QChar(0x2013));
        } else if (w == "bullet") {
            character(QChar(0x2022));
        } else if (w == "lquote") {
            character(QChar(0x2018));
        } else if (w == "rquote") {
            character(QChar(0x2019));
        } else if (w == "ldblquote") {
            character(QChar(0x201C));
        } else if (w == "rdblquote") {
            character(QChar(0x201D));
        } else if (w == "bin") {
            // pos_ already stands on the first raw byte, and the bounds are checked before the
            // jump so that it cannot pass the end of the data.
            if (param < 0 || pos_ + param > d_.size())
                malformed(QStringLiteral("datos binarios incompletos"));
            pos_ += param;
        } else if (isSkippedDestination(w)) {
            s.destination = Destination::Skip;
        }
    }

    RichDocument finish() {
        // A document that ends with \par leaves an empty open paragraph: no line.
        if (!paragraph_.runs.empty())
            doc_.paragraphs.push_back(std::move(paragraph_));
        return std::move(doc_);
    }

    const QByteArray& d_;
    qsizetype pos_ = 0;
    std::vector<State> stack_;
    RichDocument doc_;
    RichParagraph paragraph_;
    std::vector<std::pair<int, QString>> fonts_;
    int fontNumber_ = 0;
    QString fontName_;
    std::vector<QRgb> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    int skipCount_ = 0;
};

} // namespace

// Throws rtl::Exception when the document is malformed; no partial result is returned.
RichDocument readRtf(const QByteArray& data) {
    return Reader(data).read();
}

// One line per paragraph, with no break after the last. An empty paragraph gives an empty line.
QString RichDocument::plainText() const {
    QStringList lines;
    for (const RichParagraph& p : paragraphs) {
        QString line;
        for (const RichRun& r : p.runs)
            line += r.text;
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace reportkit
