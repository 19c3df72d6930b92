/*
 * Turns a filter text into a tree of nodes bound to fields, then evaluates that tree against
 * single records. The parser works by recursive descent with one token of lookahead: each parse
 * method expects its first token already loaded and leaves the token after its part loaded for the
 * caller. Names, types and date texts are settled while parsing, so evaluation just reads cells
 * and compares them. The finished expression keeps plain pointers to the fields, which must
 * therefore outlive it. Further walks over the same tree list the fields it reads and the
 * equalities a record must satisfy.
 */
#include "Filter.h"

#include "data/Field.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"

#include <algorithm>

namespace data::detail {

namespace {

enum class Op : std::uint8_t { Eq, Ne, Lt, Gt, Le, Ge };

struct Token {
    // End is the default, so a freshly reset token already means the end of the text.
    enum Kind : std::uint8_t { End, Name, Number, String, Symbol } kind = End;
    QString text; // name, string contents or symbol
    double number = 0;
    // Counted from 0; error messages add 1.
    qsizetype position = 0;
};

struct Operand {
    const TField* field = nullptr; // nullptr: a literal
    Cell literal;
    // Has meaning only for a literal. It is cleared once a text has been converted to a date.
    bool literalIsText = false;
};

} // namespace

// The children serve the logical kinds, while the operator and both operands serve Compare alone
// and keep their defaults elsewhere.
struct FilterExpr::Node {
    enum Kind : std::uint8_t { Or, And, Not, Compare } kind;
    std::unique_ptr<Node> left, right; // Or, And; Not uses left
    Op op = Op::Eq;
    Operand a, b;
};

namespace {

// Keeps references to the text, the fields and the name, so it must not outlive the constructor
// arguments.
class Parser {
public:
    Parser(const QString& text, const TFields& fields, const QString& dataSetName)
        : text_(text)
        , fields_(fields)
        , name_(dataSetName) {
        // Loads the first token, which parse and the methods below it rely on. A bad first token
        // already throws here.
        advance();
    }

    std::unique_ptr<FilterExpr::Node> parse() {
        auto node = parseOr();
        // The whole text has to be used up: "A = 1 B" parses as a comparison and then fails at B.
        if (token_.kind != Token::End)
            fail(QStringLiteral("unexpected '%1'").arg(tokenText()));
        return node;
    }

private:
    using Node = FilterExpr::Node;

    [[noreturn]] void fail(const QString& what) const {
        const QString message =
            QStringLiteral("Invalid filter expression \"%1\": %2 at position %3")
                .arg(text_, what)
                .arg(token_.position + 1);
        throw rtl::Exception(name_.isEmpty() ? message : name_ + QStringLiteral(": ") + message);
    }

    QString tokenText() const {
        switch (token_.kind) {
        case Token::End:
            return QStringLiteral("end of text");
        case Token::String:
            return QLatin1Char('\'') + token_.text + QLatin1Char('\'');
        default:
            return token_.text;
        }
    }

    bool isKeyword(const char* word) const {
        // A name in brackets is never a keyword, so a field called Not can be written as [Not].
        return token_.kind == Token::Name && !bracketed_ &&
               token_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const {
        return token_.kind == Token::Symbol && token_.text == QLatin1String(symbol);
    }

    void advance() {
        const qsizetype n = text_.size();
        // Skips the space and all control characters below it, tabs and line breaks included.
        while (pos_ < n && text_[pos_].unicode() <= 0x20)
            ++pos_;
        token_ = Token{};
        // Set after the blanks are skipped, so an error points at the token itself.
        token_.position = pos_;
        bracketed_ = false;
        if (pos_ >= n)
            return;
        const QChar c = text_[pos_];
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = pos_;
            while (pos_ < n && (text_[pos_].isLetterOrNumber() || text_[pos_] == QLatin1Char('_')))
                ++pos_;
            token_.kind = Token::Name;
            token_.text = text_.mid(start, pos_ - start);
            return;
        }
        if (c == QLatin1Char('[')) {
            // The name runs to the first closing bracket, blanks included: [Unit Price] gives
            // "Unit Price". There is no escape, so a name containing ']' cannot be written this
            // way.
            const qsizetype close = text_.indexOf(QLatin1Char(']'), pos_ + 1);
            if (close < 0)
                fail(QStringLiteral("missing ']'"));
            token_.kind = Token::Name;
            token_.text = text_.mid(pos_ + 1, close - pos_ - 1);
            bracketed_ = true;
            pos_ = close + 1;
            return;
        }
        // A leading point needs a digit behind it, so ".5" is a number and a lone "." is refused.
        if (c.isDigit() || (c == QLatin1Char('.') && pos_ + 1 < n && text_[pos_ + 1].isDigit())) {
            const qsizetype start = pos_;
            while (pos_ < n && text_[pos_].isDigit())
                ++pos_;
            if (pos_ < n && text_[pos_] == QLatin1Char('.')) {
                ++pos_;
                while (pos_ < n && text_[pos_].isDigit())
                    ++pos_;
            }
            if (pos_ < n && (text_[pos_] == QLatin1Char('e') || text_[pos_] == QLatin1Char('E'))) {
                qsizetype e = pos_ + 1;
                if (e < n && (text_[e] == QLatin1Char('+') || text_[e] == QLatin1Char('-')))
                    ++e;
                // The exponent is taken only when a digit follows. "1.5E-3" is one number, while
                // "2e" gives the number 2 and then the name e.
                if (e < n && text_[e].isDigit()) {
                    pos_ = e;
                    while (pos_ < n && text_[pos_].isDigit())
                        ++pos_;
                }
            }
            token_.kind = Token::Number;
            token_.text = text_.mid(start, pos_ - start);
            bool ok = false;
            token_.number = token_.text.toDouble(&ok);
            // Digits alone do not guarantee a value: 1e999 overflows a double and is refused here.
            if (!ok)
                fail(QStringLiteral("bad number '%1'").arg(token_.text));
            return;
        }
        if (c == QLatin1Char('\'')) {
            QString value;
            ++pos_;
            for (;;) {
                if (pos_ >= n)
                    fail(QStringLiteral("unterminated string"));
                if (text_[pos_] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote and the string goes on: 'it''s' yields
                    // it's. A single quote ends it, so '' alone is the empty string.
                    if (pos_ + 1 < n && text_[pos_ + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                value += text_[pos_++];
            }
            token_.kind = Token::String;
            token_.text = value;
            return;
        }
        static const char* const twoChar[] = {"<>", "<=", ">="};
        // Tried before the single characters, otherwise "<=" would split into "<" and "=".
        for (const char* s : twoChar) {
            if (QStringView(text_).mid(pos_, 2) == QLatin1String(s)) {
                token_.kind = Token::Symbol;
                token_.text = QLatin1String(s);
                pos_ += 2;
                return;
            }
        }
        // The minus is a symbol of its own, not part of a number; parseValue joins the two.
        if (QStringLiteral("=<>()-").contains(c)) {
            token_.kind = Token::Symbol;
            token_.text = c;
            ++pos_;
            return;
        }
        fail(QStringLiteral("unexpected '%1'").arg(c));
    }

    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> l,
                                 std::unique_ptr<Node> r) {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->left = std::move(l);
        node->right = std::move(r);
        return node;
    }

    std::unique_ptr<Node> parseOr() {
        auto node = parseAnd();
        while (isKeyword("OR")) {
            advance();
            // Groups to the left: A OR B OR C becomes (A OR B) OR C.
            node = binary(Node::Or, std::move(node), parseAnd());
        }
        return node;
    }

    // Sits below parseOr and so binds tighter: A OR B AND C is read as A OR (B AND C).
    std::unique_ptr<Node> parseAnd() {
        auto node = parseFactor();
        while (isKeyword("AND")) {
            advance();
            node = binary(Node::And, std::move(node), parseFactor());
        }
        return node;
    }

    std::unique_ptr<Node> parseFactor() {
        if (isKeyword("NOT")) {
            advance();
            auto node = std::make_unique<Node>();
            node->kind = Node::Not;
            // NOT covers just the next factor: NOT A = 1 AND B = 2 means (NOT A = 1) AND B = 2.
            // The recursion also permits NOT NOT.
            node->left = parseFactor();
            return node;
        }
        if (isSymbol("(")) {
            advance();
            // Starts again at the lowest precedence, so parentheses may hold any expression.
            auto node = parseOr();
            if (!isSymbol(")"))
                fail(QStringLiteral("')' expected, found %1").arg(tokenText()));
            advance();
            return node;
        }
        auto node = std::make_unique<Node>();
        node->kind = Node::Compare;
        node->a = parseValue();
        node->op = parseOp();
        node->b = parseValue();
        // Needs both operands, and must run before the node is used, since evaluation assumes the
        // two sides are of comparable kinds.
        bind(*node);
        return node;
    }

    Operand parseValue() {
        Operand v;
        if (token_.kind == Token::Name && !isKeyword("AND") && !isKeyword("OR") &&
            !isKeyword("NOT")) {
            // Throws by itself for an unknown name, with the field list's message and no position.
            v.field = &fields_.FieldByName(token_.text);
            if (v.field->DataType() == FieldType::Blob)
                fail(QStringLiteral("field '%1' cannot be compared").arg(token_.text));
        } else if (token_.kind == Token::Number) {
            v.literal = Cell::ofNumber(token_.number);
        } else if (isSymbol("-")) {
            advance();
            // One minus at most, and only before a number: -5 passes, while --5 and -Qty are
            // refused.
            if (token_.kind != Token::Number)
                fail(QStringLiteral("number expected after '-'"));
            v.literal = Cell::ofNumber(-token_.number);
        } else if (token_.kind == Token::String) {
            // Text literals are held as UTF-8 bytes, which bind decodes again when it needs a
            // date.
            v.literal = Cell::ofBytes(token_.text.toUtf8());
            v.literalIsText = true;
        } else {
            fail(QStringLiteral("field, number or string expected, found %1").arg(tokenText()));
        }
        // Shared by all accepted branches. Each leaves the last token of its value loaded until
        // here, so the errors above still name that token.
        advance();
        return v;
    }

    Op parseOp() {
        static const struct {
            const char* symbol;
            Op op;
        } ops[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt},
                   {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}};
        for (const auto& o : ops) {
            // Compares the whole token, so the order of the table does not matter: "<" does not
            // match a "<=" token.
            if (isSymbol(o.symbol)) {
                advance();
                return o.op;
            }
        }
        fail(QStringLiteral("comparison expected, found %1").arg(tokenText()));
    }

    // Makes both sides comparable: a string against a date field becomes the
    // date it writes; any other mix of text and numbers is refused.
    void bind(Node& node) {
        auto isText = [](const Operand& o) {
            return o.field ? !comparesAsNumber(o.field->DataType()) : o.literalIsText;
        };
        const bool ta = isText(node.a), tb = isText(node.b);
        // Two texts or two numbers need no conversion, and dates count among the numbers.
        if (ta == tb)
            return;
        Operand& text = ta ? node.a : node.b;
        const Operand& number = ta ? node.b : node.a;
        // Only a literal text facing a date field is converted. A text field against a date field,
        // or a text literal against a number literal, falls through to the error.
        if (!text.field && number.field && isDateTimeType(number.field->DataType())) {
            const QString written = QString::fromUtf8(text.literal.bytes());
            // Done once at parse time, so a bad date stops the construction of the filter and no
            // record repeats the conversion.
            text.literal =
                Cell::ofNumber(rtl::StrToDateTime(written).value()); // EConvertError when no date
            text.literalIsText = false;
            return;
        }
        fail(QStringLiteral("type mismatch, text compared with a number"));
    }

    const QString& text_;
    const TFields& fields_;
    const QString& name_;
    qsizetype pos_ = 0;
    Token token_;
    bool bracketed_ = false;
};

bool evaluate(const FilterExpr::Node& n, std::uint32_t row, CellReader& reader, bool ci) {
    using Node = FilterExpr::Node;
    switch (n.kind) {
    case Node::Or:
        // The right side is not read when the left one settles the result; AND below does the
        // same.
        return evaluate(*n.left, row, reader, ci) || evaluate(*n.right, row, reader, ci);
    case Node::And:
        return evaluate(*n.left, row, reader, ci) && evaluate(*n.right, row, reader, ci);
    case Node::Not:
        // Inverts a plain true or false; there is no third state for null. With A null, NOT A = 1
        // accepts the record, although A <> 1 rejects it.
        return !evaluate(*n.left, row, reader, ci);
    case Node::Compare:
        break;
    }
    const Cell a = n.a.field ? reader.read(row, *n.a.field) : Cell{};
    const Cell b = n.b.field ? reader.read(row, *n.b.field) : Cell{};
    // Refers to either the cell just read or the literal in the tree, so literals are not copied
    // for each record.
    const Cell& x = n.a.field ? a : n.a.literal;
    const Cell& y = n.b.field ? b : n.b.literal;
    // A null on either side makes any comparison false, <> included, and even two nulls are not
    // equal.
    if (x.kind == Cell::Null || y.kind == Cell::Null)
        return false;
    const int c = compareCells(x, y, ci);
    switch (n.op) {
    case Op::Eq:
        return c == 0;
    case Op::Ne:
        return c != 0;
    case Op::Lt:
        return c < 0;
    case Op::Gt:
        return c > 0;
    case Op::Le:
        return c <= 0;
    case Op::Ge:
        return c >= 0;
    }
    return false;
}

void collectEqualities(const FilterExpr::Node& n, std::vector<FilterExpr::Equality>& out) {
    using Node = FilterExpr::Node;
    // Only AND passes the demand on to both sides. From A = 1 AND (B = 2 OR C = 3) just A = 1 is
    // collected, as a record may pass without B = 2.
    if (n.kind == Node::And) {
        collectEqualities(*n.left, out);
        collectEqualities(*n.right, out);
        return;
    }
    if (n.kind != Node::Compare || n.op != Op::Eq)
        return;
    // Takes the comparison either way round, so 5 = Qty counts like Qty = 5. Two fields, two
    // literals or a calculated field give nothing.
    if (n.a.field && !n.b.field && !n.a.field->Calculated())
        out.push_back({n.a.field, n.b.literal});
    else if (n.b.field && !n.a.field && !n.b.field->Calculated())
        out.push_back({n.b.field, n.a.literal});
}

// A field used twice is listed twice, which does no harm to the searches made on the list. Logical
// nodes add nothing themselves, as their operands have no field.
void collectFields(const FilterExpr::Node& n, std::vector<const TField*>& out) {
    if (n.left)
        collectFields(*n.left, out);
    if (n.right)
        collectFields(*n.right, out);
    for (const Operand* o : {&n.a, &n.b}) {
        if (o->field)
            out.push_back(o->field);
    }
}

} // namespace

FilterExpr::FilterExpr(const QString& text, const TFields& fields, bool caseInsensitive,
                       const QString& dataSetName)
    : root_(Parser(text, fields, dataSetName).parse())
    , caseInsensitive_(caseInsensitive) {
    // Needs the finished tree; the calculated flag in turn is worked out from this list.
    collectFields(*root_, fields_);
    readsCalculated_ = std::any_of(fields_.begin(), fields_.end(),
                                   [](const TField* f) { return f->Calculated(); });
}

bool FilterExpr::dependsOn(const TField& field) const {
    // A calculated field may draw on any other field, so one of them in the filter makes it depend
    // on all. Otherwise the field is matched by address, not by name.
    return readsCalculated_ || std::find(fields_.begin(), fields_.end(), &field) != fields_.end();
}

// Defined here because Node is complete only in this source, and destroying the root pointer needs
// the full type.
FilterExpr::~FilterExpr() = default;

bool FilterExpr::matches(std::uint32_t row, CellReader& reader) const {
    return evaluate(*root_, row, reader, caseInsensitive_);
}

// Empty when the filter guarantees no equality, for instance when its top node is an OR. The
// values are copies, but the field pointers still refer to the data set's fields.
std::vector<FilterExpr::Equality> FilterExpr::requiredEqualities() const {
    std::vector<Equality> out;
    collectEqualities(*root_, out);
    return out;
}

} // namespace data::detail
