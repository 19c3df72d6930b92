#pragma once
// The running aggregates of a report's texts: SUM, COUNT, AVG, MIN and MAX
// over the rows of a data band.

#include "Expression.h"
#include "reportkit/Report.h"

#include <unordered_map>
#include <vector>

namespace reportkit {

class Aggregates {
public:
    explicit Aggregates(const Report& report);

    /// Binds an aggregate call of a text of `band` (null for a text outside
    /// bands): SUM(<value>, DataBand), COUNT(DataBand), COUNT(<value>,
    /// DataBand), the data band left out when the report has one. In a group
    /// header or footer (or a child of one) it counts the group's rows, in a
    /// page header or footer the page's, elsewhere the report's. Throws
    /// rtl::Exception for a call without a data band or with too many
    /// arguments.
    void bind(expr::Node& call, const Band* band);

    /// The value so far; 0 for AVG, MIN and MAX of no rows.
    rtl::Variant value(const expr::Node& call) const;

    /// Counts the current row of `data` into its aggregates, evaluating
    /// their arguments through `resolver`; empty and null values are left
    /// out.
    void accumulate(const Band& data, expr::Resolver& resolver);
    /// The group opens again: its aggregates start from nothing.
    void resetGroup(const Band& header);
    /// A new page: the page bands' aggregates start from nothing.
    void resetPage();

private:
    enum class Function : std::uint8_t { Sum, Count, Avg, Min, Max };
    enum class Scope : std::uint8_t { Report, Page, Group };
    struct Aggregate {
        Function function = Function::Sum;
        const expr::Node* argument = nullptr; // null for COUNT of rows
        const Band* data = nullptr;
        Scope scope = Scope::Report;
        const Band* group = nullptr;
        double sum = 0, min = 0, max = 0;
        int count = 0;

        void reset() { sum = min = max = 0, count = 0; }
    };

    const Band* dataBandNamed(const expr::Node& argument) const;
    const Band* rootOf(const Band* band) const;

    const Report& report_;
    std::unordered_map<const Band*, const Band*> parents_; // of child bands
    std::vector<Aggregate> aggregates_;
};

} // namespace reportkit
