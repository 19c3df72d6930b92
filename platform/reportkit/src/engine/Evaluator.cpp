/*
 * Compiles the texts of a report's design into literal pieces and parsed expressions, and supplies
 * their values while bands print. compile() splits and parses a text, and bind() ties its fields
 * to data sources and its aggregate calls to the running aggregates. value() then evaluates one
 * expression, with this object as the resolver that expr::evaluate() asks for fields, names and
 * aggregates. Compiled texts are cached by their owner and compiled again when the text differs.
 * compileAll() has to run before the first row, or aggregates would be bound too late to count
 * from the start.
 */
#include "Evaluator.h"

#include "CellText.h"
#include "Display.h"
#include "rtl/Exceptions.h"

namespace reportkit {

using rtl::Variant;

namespace {

bool sameName(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Group conditions and picture fields are stored without brackets; adding them lets the same
// splitter and parser serve these texts as well.
QString bracketed(const QString& expression) {
    return QLatin1Char('[') + expression + QLatin1Char(']');
}

} // namespace

Evaluator::Evaluator(Report& report)
    : report_(report)
    , aggregates_(report) {}

Evaluator::~Evaluator() = default;

// Compiling ---------------------------------------------------------------

void Evaluator::compileAll(const std::vector<Band*>& groups) {
    for (const auto& b : report_.bands()) {
        for (const auto& o : b->objects()) {
            // Lets the error messages raised while compiling name this object; cleared below
            // because outline texts and conditions belong to no object.
            current_ = o.get();
            if (o->kind() == ReportObject::Kind::Text)
                cellText(static_cast<const TextObject&>(*o));
            else if (o->kind() == ReportObject::Kind::Picture)
                pictureField(static_cast<const PictureObject&>(*o));
        }
        current_ = nullptr;
        if (!b->outlineText.isEmpty())
            compiled(groupTexts_, GroupText{b.get(), GroupText::Part::Outline}, b->outlineText,
                     true, b.get());
    }
    // A group with a groupKey callback takes its key from there, so its condition is not compiled.
    for (Band* g : groups)
        if (!g->groupKey && !g->condition.trimmed().isEmpty())
            compiled(groupTexts_, GroupText{g, GroupText::Part::Condition}, bracketed(g->condition),
                     true, g);
}

// The returned reference survives insertions of other texts, as unordered_map keeps its elements
// in place, but the segments behind it are replaced when the same key is compiled with a new text.
template <class Cache, class Key>
const CompiledText& Evaluator::compiled(Cache& cache, const Key& key, const QString& text,
                                        bool expressions, const Band* band) {
    auto it = cache.find(key);
    if (it != cache.end() && it->second.text == text)
        return it->second;
    // The right side is evaluated first, so a text that fails to compile leaves the cache as it
    // was.
    return cache[key] = compile(text, expressions, band);
}

// "Periodo: [gDtFecInic] - [gDtFecFina]" gives four segments: literal, expression, literal,
// expression. With expressions off, the whole text is one literal, brackets included, and an empty
// text has no segments.
CompiledText Evaluator::compile(const QString& text, bool expressions, const Band* band) {
    CompiledText c;
    c.text = text;
    if (expressions) {
        for (TextPart& part : splitExpressions(text)) {
            CompiledText::Segment s;
            if (part.expression) {
                s.node = expr::parse(part.text);
                bind(*s.node, band);
                s.source = part.text;
            } else {
                s.literal = part.text;
            }
            c.segments.push_back(std::move(s));
        }
    } else if (!text.isEmpty()) {
        CompiledText::Segment s;
        s.literal = text;
        c.segments.push_back(std::move(s));
    }
    return c;
}

const CompiledText& Evaluator::cellText(const TextObject& cell) {
    return compiled(objectTexts_, &cell, cell.text, cell.allowExpressions, &cell.band());
}

const CompiledText& Evaluator::pictureField(const PictureObject& picture) {
    // Static, so that the reference returned for a picture without a field outlives the call.
    static const CompiledText none;
    if (picture.dataField.isEmpty())
        return none;
    return compiled(objectTexts_, &picture, bracketed(picture.dataField), true, &picture.band());
}

// Arguments are bound first, so fields nested in calls and operators are covered. Field sources
// are looked up here once; field() later uses node.source without a check.
void Evaluator::bind(expr::Node& node, const Band* band) {
    for (auto& arg : node.args)
        bind(*arg, band);
    if (node.type == expr::Node::Type::Field) {
        node.source = report_.dataSource(node.alias);
        if (!node.source)
            throw rtl::Exception(QStringLiteral("No existe el origen de datos '%1' (en '%2')")
                                     .arg(node.alias, current_ ? current_->name() : QString()));
        if (!node.source->fieldExists(node.name))
            throw rtl::Exception(QStringLiteral("El origen de datos '%1' no tiene el campo '%2'")
                                     .arg(node.alias, node.name));
        return;
    }
    if (node.type == expr::Node::Type::Call && expr::isAggregate(node.name))
        aggregates_.bind(node, band);
}

// Names ---------------------------------------------------------------------

Variant Evaluator::field(const expr::Node& node) {
    return node.source->fieldValue(node.name);
}

// The order decides who wins: page, line, date and time cannot be overridden, while the callback
// and then the report's variables come before ReportTitle and DetailCount. A callback that leaves
// the value Empty has no answer, and the search goes on.
Variant Evaluator::name(const QString& name) {
    const PrepareState& state = report_.state();
    if (sameName(name, "Page#") || sameName(name, "Page"))
        return Variant(state.pageNumber);
    if (sameName(name, "Line#") || sameName(name, "Line"))
        return Variant(state.lineNumber);
    // Date and time come from the start of the preparation, so they are the same on every page.
    if (sameName(name, "Date"))
        return Variant(state.preparedAt.datePart());
    if (sameName(name, "Time"))
        return Variant(rtl::TDateTime(state.preparedAt.timeOfDay()));
    if (report_.onGetValue) {
        Variant v;
        report_.onGetValue(name, v);
        if (!v.isEmpty())
            return v;
    }
    if (const Variant* v = report_.variable(name))
        return *v;
    if (sameName(name, "ReportTitle"))
        return Variant(report_.title);
    if (sameName(name, "DetailCount"))
        return Variant(state.detailCount);
    throw rtl::Exception(QStringLiteral("Nombre desconocido '%1' en '%2'")
                             .arg(name, current_ ? current_->name() : QString()));
}

Variant Evaluator::aggregate(const expr::Node& node) {
    return aggregates_.value(node);
}

// Evaluating ----------------------------------------------------------------

Variant Evaluator::value(const CompiledText::Segment& s) {
    const expr::Node& n = *s.node;
    if (n.type == expr::Node::Type::Field)
        return field(n);
    if (n.type == expr::Node::Type::Name)
        return name(n.name);
    if (report_.onGetValue) {
        Variant v;
        report_.onGetValue(s.source, v);
        if (!v.isEmpty())
            return v;
    }
    return expr::evaluate(n, *this);
}

Variant Evaluator::conditionValue(const Band& group) {
    if (group.condition.trimmed().isEmpty())
        return Variant();
    const CompiledText& c = compiled(groupTexts_, GroupText{&group, GroupText::Part::Condition},
                                     bracketed(group.condition), true, &group);
    return c.segments.empty() || !c.segments.front().node ? Variant() : value(c.segments.front());
}

QString Evaluator::outlineText(const Band& group) {
    const CompiledText& c = compiled(groupTexts_, GroupText{&group, GroupText::Part::Outline},
                                     group.outlineText, true, &group);
    QString out;
    // Expressions print with a default display format, so Null adds nothing and a date shows as
    // the short date.
    for (const CompiledText::Segment& s : c.segments)
        out += s.node ? displayText(value(s), DisplayFormat()) : s.literal;
    return out;
}

} // namespace reportkit
