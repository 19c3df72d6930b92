/*
 * Parses expression text into a tree of nodes and evaluates that tree. The parser is a recursive
 * descent with one method per precedence level, from loosest to tightest: or, and, comparisons, +
 * and -, then * / div mod, then unary operators. It looks up no names, so field nodes have to be
 * bound to their source between parse() and evaluate(). Evaluation asks the Resolver for fields,
 * names and aggregates and computes the rest here. Errors in either stage are raised as
 * rtl::Exception.
 */
#include "Expression.h"

#include "rtl/Exceptions.h"
#include "rtl/Format.h"

#include <cmath>

namespace reportkit::expr {

using rtl::Variant;

namespace {

[[noreturn]] void fail(const QString& text, const QString& what) {
    throw rtl::Exception(QStringLiteral("Error en la expresión '%1': %2").arg(text, what));
}

// The parse methods share the position i_ and leave it just after what they consumed. s_ is a
// reference, so the text must outlive the parser; the nodes hold their own strings.
class Parser {
public:
    explicit Parser(const QString& text)
        : s_(text) {}

    // parseOr() stops at the first character it cannot use, so leftovers are an error: "a b" fails
    // at the 'b'.
    NodePtr parseAll() {
        NodePtr n = parseOr();
        skip();
        if (i_ < s_.size())
            fail(s_, QStringLiteral("carácter inesperado '%1'").arg(s_[i_]));
        return n;
    }

private:
    void skip() {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
    }
    // Moves past blanks even when the answer is no, so callers need not skip them.
    bool peek(QChar c) {
        skip();
        return i_ < s_.size() && s_[i_] == c;
    }
    bool accept(QChar c) {
        if (!peek(c))
            return false;
        ++i_;
        return true;
    }
    void expect(QChar c) {
        if (!accept(c))
            fail(s_, QStringLiteral("se esperaba '%1'").arg(c));
    }
    static bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    // '#' may continue a name but not start one, which lets Page# and Line# be read as single
    // names.
    static bool identChar(QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
    }
    // A word operator (and, or, not, div, mod) at the current position.
    bool acceptWord(const char* word) {
        skip();
        const QString w = QString::fromLatin1(word);
        if (s_.mid(i_, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        // The word must end here, otherwise a name such as "model" would be taken as "mod"
        // followed by "el".
        const qsizetype after = i_ + w.size();
        if (after < s_.size() && identChar(s_[after]))
            return false;
        i_ = after;
        return true;
    }
    QString ident() {
        skip();
        if (i_ >= s_.size() || !identStart(s_[i_]))
            fail(s_, QStringLiteral("se esperaba un nombre"));
        const qsizetype start = i_;
        while (i_ < s_.size() && identChar(s_[i_]))
            ++i_;
        return s_.mid(start, i_ - start);
    }

    // The left operand is args[0] and the right one args[1], the order evaluate() relies on.
    static NodePtr binary(QString op, NodePtr a, NodePtr b) {
        auto n = std::make_unique<Node>();
        n->type = Node::Type::Binary;
        n->op = std::move(op);
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    NodePtr parseOr() {
        NodePtr n = parseAnd();
        // Repeated operators group to the left: "a or b or c" becomes (a or b) or c.
        while (acceptWord("or"))
            n = binary(QStringLiteral("or"), std::move(n), parseAnd());
        return n;
    }
    NodePtr parseAnd() {
        NodePtr n = parseComparison();
        while (acceptWord("and"))
            n = binary(QStringLiteral("and"), std::move(n), parseComparison());
        return n;
    }
    NodePtr parseComparison() {
        NodePtr n = parseAdditive();
        for (;;) {
            skip();
            QString op;
            // Two-character operators are tried first; otherwise "<=" would be read as "<" and
            // leave a stray "=".
            for (const char* c : {"<=", ">=", "<>", "=", "<", ">"}) {
                const QString o = QString::fromLatin1(c);
                if (s_.mid(i_, o.size()) == o) {
                    op = o;
                    break;
                }
            }
            if (op.isEmpty())
                return n;
            i_ += op.size();
            n = binary(op, std::move(n), parseAdditive());
        }
    }
    // Looping instead of recursing on the right keeps subtraction left-associative: 10 - 3 - 2 is
    // (10 - 3) - 2 = 5.
    NodePtr parseAdditive() {
        NodePtr n = parseMultiplicative();
        for (;;) {
            if (accept(QLatin1Char('+')))
                n = binary(QStringLiteral("+"), std::move(n), parseMultiplicative());
            else if (accept(QLatin1Char('-')))
                n = binary(QStringLiteral("-"), std::move(n), parseMultiplicative());
            else
                return n;
        }
    }
    // These four share one level and group to the left, so 7 div 2 * 2 is 3 * 2 = 6.
    NodePtr parseMultiplicative() {
        NodePtr n = parseUnary();
        for (;;) {
            if (accept(QLatin1Char('*')))
                n = binary(QStringLiteral("*"), std::move(n), parseUnary());
            else if (accept(QLatin1Char('/')))
                n = binary(QStringLiteral("/"), std::move(n), parseUnary());
            else if (acceptWord("div"))
                n = binary(QStringLiteral("div"), std::move(n), parseUnary());
            else if (acceptWord("mod"))
                n = binary(QStringLiteral("mod"), std::move(n), parseUnary());
            else
                return n;
        }
    }
    // Binds tighter than the binary operators, also for "not": "not a = b" means (not a) = b, so a
    // negated comparison needs parentheses. The recursion allows stacked signs such as "- -x".
    NodePtr parseUnary() {
        QString op;
        if (accept(QLatin1Char('-')))
            op = QStringLiteral("-");
        else if (accept(QLatin1Char('+')))
            op = QStringLiteral("+");
        else if (acceptWord("not"))
            op = QStringLiteral("not");
        if (op.isEmpty())
            return parsePrimary();
        auto n = std::make_unique<Node>();
        n->type = Node::Type::Unary;
        n->op = op;
        n->args.push_back(parseUnary());
        return n;
    }

    QString quoted(QChar quote) {
        // s_[i_] is the opening quote; a doubled quote stands for one.
        ++i_;
        QString out;
        for (;;) {
            if (i_ >= s_.size())
                fail(s_, QStringLiteral("texto sin cerrar"));
            const QChar c = s_[i_++];
            if (c == quote) {
                // A quote followed by another one is content, a single one ends the text. So '' is
                // the empty text and '''' is one quote character.
                if (i_ < s_.size() && s_[i_] == quote) {
                    out += quote;
                    ++i_;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }

    // Name, Alias."FIELD" or Alias.FIELD, after the first identifier.
    NodePtr nameOrField(const QString& first) {
        auto n = std::make_unique<Node>();
        // Takes one dot at most: in "A.B.C" the rest ".C" stays unread and parseAll() rejects it.
        if (i_ < s_.size() && s_[i_] == QLatin1Char('.')) {
            ++i_;
            n->type = Node::Type::Field;
            n->alias = first;
            if (i_ < s_.size() && s_[i_] == QLatin1Char('"'))
                n->name = quoted(QLatin1Char('"'));
            else
                n->name = ident();
            return n;
        }
        n->type = Node::Type::Name;
        n->name = first;
        return n;
    }

    NodePtr parsePrimary() {
        skip();
        if (i_ >= s_.size())
            fail(s_, QStringLiteral("falta un valor"));
        const QChar c = s_[i_];
        // Parentheses start again at the loosest level and leave no node of their own; the
        // grouping lives in the shape of the tree.
        if (c == QLatin1Char('(')) {
            ++i_;
            NodePtr n = parseOr();
            expect(QLatin1Char(')'));
            return n;
        }
        if (c == QLatin1Char('\'')) {
            // The type is left at the node's default here and for the other constants, which
            // relies on that default being Literal.
            auto n = std::make_unique<Node>();
            n->literal = Variant(quoted(QLatin1Char('\'')));
            return n;
        }
        // No clash with the comparison: '<' is an operator after a complete operand and opens a
        // name where a value is expected, as in "a < <Page#>".
        if (c == QLatin1Char('<')) {
            // <name> or <Alias."FIELD">: a name that may hold '#'.
            ++i_;
            skip();
            NodePtr n = nameOrField(ident());
            expect(QLatin1Char('>'));
            return n;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && i_ + 1 < s_.size() && s_[i_ + 1].isDigit()))
            return number();
        if (identStart(c)) {
            const QString id = ident();
            if (id.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                id.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                auto n = std::make_unique<Node>();
                // Just "true" or "false" gets here, in whatever case, so a length of 4 means true.
                n->literal = Variant(id.size() == 4);
                return n;
            }
            if (accept(QLatin1Char('('))) {
                auto n = std::make_unique<Node>();
                n->type = Node::Type::Call;
                // Stored in upper case because call() and isAggregate() compare exactly; this is
                // what makes function names case-insensitive.
                n->name = id.toUpper();
                // An empty list is accepted here; call() checks the number of arguments when the
                // function is evaluated.
                if (!accept(QLatin1Char(')'))) {
                    do {
                        n->args.push_back(parseOr());
                    } while (accept(QLatin1Char(',')));
                    expect(QLatin1Char(')'));
                }
                return n;
            }
            return nameOrField(id);
        }
        fail(s_, QStringLiteral("carácter inesperado '%1'").arg(c));
    }

    NodePtr number() {
        const qsizetype start = i_;
        bool dot = false;
        // A second dot ends the number, so "1.2.3" reads 1.2 and then fails on the remaining ".3".
        while (i_ < s_.size() && (s_[i_].isDigit() || (!dot && s_[i_] == QLatin1Char('.')))) {
            if (s_[i_] == QLatin1Char('.'))
                dot = true;
            ++i_;
        }
        const QString digits = s_.mid(start, i_ - start);
        auto n = std::make_unique<Node>();
        bool ok = false;
        // Digits without a dot stay an exact 64-bit integer. If they do not fit, toLongLong()
        // reports failure and the value becomes a double below.
        if (!dot) {
            const qlonglong v = digits.toLongLong(&ok);
            if (ok) {
                n->literal = Variant(std::int64_t(v));
                return n;
            }
        }
        n->literal = Variant(digits.toDouble(&ok));
        if (!ok)
            fail(s_, QStringLiteral("número no válido '%1'").arg(digits));
        return n;
    }

    const QString& s_;
    qsizetype i_ = 0;
};

// Dates and booleans compare by their numeric value. Empty, Null and texts are not included, so
// compare() treats them in its other branches.
bool isNumberLike(const Variant& v) {
    return v.isNumeric() || v.type() == rtl::VarType::Date || v.type() == rtl::VarType::Boolean;
}

// A missing value counts as 0 in arithmetic.
double num(const Variant& v) {
    return v.isEmptyOrNull() ? 0.0 : v.toDouble();
}

Variant arithmetic(const QString& op, const Variant& a, const Variant& b) {
    // Handled apart because "+" also joins texts.
    if (op == QLatin1String("+"))
        return add(a, b);
    // Integer division drops the fraction towards zero and mod takes the sign of the left side: -7
    // div 2 is -3 and -7 mod 2 is -1. An Empty or Null divisor counts as 0 and raises the error.
    if (op == QLatin1String("div") || op == QLatin1String("mod")) {
        const std::int64_t x = a.isEmptyOrNull() ? 0 : a.toInt64();
        const std::int64_t y = b.isEmptyOrNull() ? 0 : b.toInt64();
        if (y == 0)
            throw rtl::Exception(QStringLiteral("División por cero"));
        return Variant(op == QLatin1String("div") ? x / y : x % y);
    }
    const bool integral =
        (a.isIntegral() || a.isEmptyOrNull()) && (b.isIntegral() || b.isEmptyOrNull());
    // Gives a double even for two integers: 6 / 4 is 1.5.
    if (op == QLatin1String("/")) {
        if (num(b) == 0.0)
            throw rtl::Exception(QStringLiteral("División por cero"));
        return Variant(num(a) / num(b));
    }
    // Two integers, with missing values as 0, stay integers, which avoids the rounding of large
    // values as doubles.
    if (integral) {
        const std::int64_t x = a.isEmptyOrNull() ? 0 : a.toInt64();
        const std::int64_t y = b.isEmptyOrNull() ? 0 : b.toInt64();
        return Variant(op == QLatin1String("-") ? x - y : x * y);
    }
    return Variant(op == QLatin1String("-") ? num(a) - num(b) : num(a) * num(b));
}

// Two number-like values compare as doubles. Otherwise equality is left to Variant, and ordering
// goes by the text of both sides, case-sensitively, so the text '10' sorts before '9'.
Variant compare(const QString& op, const Variant& a, const Variant& b) {
    int c = 0;
    if (isNumberLike(a) && isNumberLike(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        c = x < y ? -1 : (x > y ? 1 : 0);
    } else if (op == QLatin1String("=") || op == QLatin1String("<>")) {
        const bool eq = a == b;
        return Variant(op == QLatin1String("=") ? eq : !eq);
    } else {
        c = QString::compare(a.toString(), b.toString());
    }
    if (op == QLatin1String("="))
        return Variant(c == 0);
    if (op == QLatin1String("<>"))
        return Variant(c != 0);
    if (op == QLatin1String("<"))
        return Variant(c < 0);
    if (op == QLatin1String(">"))
        return Variant(c > 0);
    if (op == QLatin1String("<="))
        return Variant(c <= 0);
    // The one operator left is ">=", as the parser produces no others at this level.
    return Variant(c >= 0);
}

// Both limits are inclusive.
void arity(const Node& n, std::size_t low, std::size_t high) {
    if (n.args.size() < low || n.args.size() > high)
        throw rtl::Exception(
            QStringLiteral("La función %1 no admite %2 argumentos").arg(n.name).arg(n.args.size()));
}

Variant call(const Node& n, Resolver& r) {
    // The arguments are not evaluated here; the resolver answers with the aggregate's own value.
    if (n.aggregate >= 0)
        return r.aggregate(n);
    const QString& f = n.name;
    // An aggregate without an index was not bound to a band, so there is nothing to read its value
    // from.
    if (isAggregate(f))
        throw rtl::Exception(
            QStringLiteral("La función %1 solo puede usarse en el texto de un objeto").arg(f));
    // Handled before the arguments are evaluated, so only the chosen branch runs: IIF(x = 0, 0, 10
    // / x) does not divide when x is 0.
    if (f == QLatin1String("IIF")) {
        arity(n, 3, 3);
        return evaluate(*n.args[0], r).toBool() ? evaluate(*n.args[1], r) : evaluate(*n.args[2], r);
    }
    std::vector<Variant> a;
    a.reserve(n.args.size());
    // From here on the arguments are evaluated left to right before the function name or their
    // number is checked, so an error inside an argument is raised first.
    for (const NodePtr& arg : n.args)
        a.push_back(evaluate(*arg, r));
    if (f == QLatin1String("FORMATFLOAT")) {
        // Has to come before a[0] and a[1] are read, since the vector holds just the arguments
        // written; the same goes for the functions below.
        arity(n, 2, 2);
        return Variant(rtl::FormatFloat(a[0].toString(), num(a[1])));
    }
    if (f == QLatin1String("FORMATDATETIME")) {
        arity(n, 2, 2);
        return Variant(rtl::FormatDateTime(a[0].toString(), a[1].toDateTime()));
    }
    if (f == QLatin1String("FORMAT")) {
        arity(n, 2, 4);
        const QString fmt = a[0].toString();
        switch (a.size()) {
        case 2:
            return Variant(rtl::Format(fmt, {a[1]}));
        case 3:
            return Variant(rtl::Format(fmt, {a[1], a[2]}));
        // arity() has limited the size to 2 to 4, so this is the case of three values after the
        // format.
        default:
            return Variant(rtl::Format(fmt, {a[1], a[2], a[3]}));
        }
    }
    if (f == QLatin1String("INTTOSTR")) {
        arity(n, 1, 1);
        return Variant(rtl::IntToStr(a[0].isEmptyOrNull() ? 0 : a[0].toInt64()));
    }
    if (f == QLatin1String("FLOATTOSTR")) {
        arity(n, 1, 1);
        return Variant(rtl::FloatToStr(num(a[0])));
    }
    if (f == QLatin1String("DATETOSTR")) {
        arity(n, 1, 1);
        return Variant(rtl::DateToStr(a[0].toDateTime()));
    }
    if (f == QLatin1String("UPPERCASE")) {
        arity(n, 1, 1);
        return Variant(rtl::UpperCase(a[0].toString()));
    }
    if (f == QLatin1String("TRIM")) {
        arity(n, 1, 1);
        return Variant(rtl::Trim(a[0].toString()));
    }
    if (f == QLatin1String("TRIMRIGHT")) {
        arity(n, 1, 1);
        return Variant(rtl::TrimRight(a[0].toString()));
    }
    if (f == QLatin1String("LENGTH")) {
        arity(n, 1, 1);
        return Variant(int(a[0].toString().size()));
    }
    if (f == QLatin1String("COPY")) {
        // 1-based start, as the runtime counts.
        arity(n, 3, 3);
        const QString s = a[0].toString();
        // A start below 1 counts as 1, so Copy('abcdef', 0, 2) gives "ab". A negative count
        // becomes 0, because mid() would take -1 as "up to the end".
        const int start = std::max(1, a[1].toInt());
        const int count = std::max(0, a[2].toInt());
        return Variant(s.mid(start - 1, count));
    }
    if (f == QLatin1String("ABS")) {
        arity(n, 1, 1);
        // An integer keeps its integer type; other values become doubles, with Empty and Null as
        // 0.
        if (a[0].isIntegral())
            return Variant(std::int64_t(std::llabs(a[0].toInt64())));
        return Variant(std::fabs(num(a[0])));
    }
    // Parsing accepts unknown function names, so this error appears when the expression is
    // evaluated.
    throw rtl::Exception(QStringLiteral("Función desconocida '%1'").arg(f));
}

} // namespace

NodePtr parse(const QString& text) {
    return Parser(text).parseAll();
}

// Expects the name in upper case, as the parser stores it in call nodes.
bool isAggregate(const QString& f) {
    return f == QLatin1String("SUM") || f == QLatin1String("COUNT") || f == QLatin1String("AVG") ||
           f == QLatin1String("MIN") || f == QLatin1String("MAX");
}

// One text is enough to join both sides as text: 1 + '2' gives "12". Integers add as integers,
// with a missing value as 0, so two Empty values give 0; other pairs add as doubles.
Variant add(const Variant& a, const Variant& b) {
    if (a.isString() || b.isString())
        return Variant(a.toString() + b.toString());
    if ((a.isIntegral() || a.isEmptyOrNull()) && (b.isIntegral() || b.isEmptyOrNull()))
        return Variant(std::int64_t((a.isEmptyOrNull() ? 0 : a.toInt64()) +
                                    (b.isEmptyOrNull() ? 0 : b.toInt64())));
    return Variant(num(a) + num(b));
}

// Trusts the shape the parser builds, one argument under a unary node and two under a binary one,
// and does not check it again.
Variant evaluate(const Node& n, Resolver& r) {
    switch (n.type) {
    case Node::Type::Literal:
        return n.literal;
    case Node::Type::Field:
        return r.field(n);
    case Node::Type::Name:
        return r.name(n.name);
    case Node::Type::Call:
        return call(n, r);
    case Node::Type::Unary: {
        const Variant v = evaluate(*n.args[0], r);
        if (n.op == QLatin1String("not"))
            return Variant(!v.toBool());
        // A plus sign returns the value untouched, even a text, without converting it to a number.
        if (n.op == QLatin1String("+"))
            return v;
        if (v.isIntegral())
            return Variant(std::int64_t(-v.toInt64()));
        return Variant(-num(v));
    }
    case Node::Type::Binary: {
        const QString& op = n.op;
        // "and" and "or" skip the right side once the left one decides, so "x <> 0 and 10 / x > 1"
        // does not divide by zero. The result is a boolean, not one of the operands.
        if (op == QLatin1String("and"))
            return Variant(evaluate(*n.args[0], r).toBool() && evaluate(*n.args[1], r).toBool());
        if (op == QLatin1String("or"))
            return Variant(evaluate(*n.args[0], r).toBool() || evaluate(*n.args[1], r).toBool());
        // The other operators need both values, the left one evaluated first.
        const Variant a = evaluate(*n.args[0], r);
        const Variant b = evaluate(*n.args[1], r);
        if (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") ||
            op == QLatin1String("/") || op == QLatin1String("div") || op == QLatin1String("mod"))
            return arithmetic(op, a, b);
        return compare(op, a, b);
    }
    }
    return Variant();
}

} // namespace reportkit::expr
