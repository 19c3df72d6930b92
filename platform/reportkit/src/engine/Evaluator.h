#pragma once
// The texts of a report's design, compiled once and evaluated as bands
// print: data fields, the report's names and system values, running
// aggregates.

#include "Aggregates.h"
#include "Expression.h"
#include "reportkit/Report.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

namespace reportkit {

/// A text cut into literal pieces and bound expressions.
struct CompiledText {
    struct Segment {
        QString literal;
        expr::NodePtr node; // null for a literal
        QString source;     // the expression's text
    };
    QString text; // what it was compiled from
    std::vector<Segment> segments;

    /// The text is one expression alone (a cell showing a field).
    bool isOneExpression() const { return segments.size() == 1 && segments.front().node; }
};

class Evaluator : public expr::Resolver {
public:
    explicit Evaluator(Report& report);
    ~Evaluator() override;

    /// Compiles every text of the design, so that aggregates count from the
    /// first row and design errors show before anything prints.
    void compileAll(const std::vector<Band*>& groups);

    /// The object whose texts are evaluated next, named in the messages of
    /// design errors; null outside objects.
    void enter(const ReportObject* object) { current_ = object; }

    /// A cell's text as it is now (a handler may have changed it since it
    /// was last compiled).
    const CompiledText& cellText(const TextObject& cell);
    /// A picture's field, as a one-expression text.
    const CompiledText& pictureField(const PictureObject& picture);
    /// The value of one expression of a compiled text. A text that is more
    /// than a field or a name is asked of the report's get-value callback
    /// first.
    rtl::Variant value(const CompiledText::Segment& segment);

    /// The key of a group by its condition; Empty when it has none.
    rtl::Variant conditionValue(const Band& group);
    /// A group's outline entry, its expressions evaluated.
    QString outlineText(const Band& group);

    Aggregates& aggregates() { return aggregates_; }

    rtl::Variant field(const expr::Node& node) override;
    rtl::Variant name(const QString& name) override;
    rtl::Variant aggregate(const expr::Node& node) override;

private:
    /// A text of a group header rather than of an object.
    struct GroupText {
        enum class Part : std::uint8_t { Outline, Condition };
        const Band* group = nullptr;
        Part part = Part::Outline;
        bool operator==(const GroupText&) const = default;
    };
    struct GroupTextHash {
        std::size_t operator()(const GroupText& t) const noexcept {
            return std::hash<const Band*>()(t.group) ^ std::size_t(t.part);
        }
    };

    template <class Cache, class Key>
    const CompiledText& compiled(Cache& cache, const Key& key, const QString& text,
                                 bool expressions, const Band* band);
    CompiledText compile(const QString& text, bool expressions, const Band* band);
    void bind(expr::Node& node, const Band* band);

    Report& report_;
    Aggregates aggregates_;
    // Compiled texts, by what they are the text of; compiled again when the
    // text changes.
    std::unordered_map<const ReportObject*, CompiledText> objectTexts_; // cell, picture field
    std::unordered_map<GroupText, CompiledText, GroupTextHash> groupTexts_;
    const ReportObject* current_ = nullptr;
};

} // namespace reportkit
