#pragma once
// A data set's filter text, parsed and bound to its fields:
//   expr   := term { OR term }
//   term   := factor { AND factor }
//   factor := NOT factor | '(' expr ')' | value op value
//   value  := field | [field name] | number | '-' number | 'text' ('' is a quote)
//   op     := = | <> | < | > | <= | >=
// Keywords ignore letter case.

#include "Cell.h"

#include <QString>

#include <memory>
#include <vector>

namespace data {
class TField;
class TFields;
} // namespace data

namespace data::detail {

/// Gives the value of a field in a stored record.
class CellReader {
public:
    virtual Cell read(std::uint32_t row, const TField& field) = 0;

protected:
    ~CellReader() = default;
};

class FilterExpr {
public:
    /// Throws rtl::Exception for a text that does not parse, an unknown field,
    /// a blob field, or a comparison of text with a number. A string compared
    /// with a date field is read as a date (EConvertError when it is none).
    FilterExpr(const QString& text, const TFields& fields, bool caseInsensitive,
               const QString& dataSetName);
    ~FilterExpr();
    FilterExpr(const FilterExpr&) = delete;
    FilterExpr& operator=(const FilterExpr&) = delete;

    bool matches(std::uint32_t row, CellReader& reader) const;
    bool caseInsensitive() const { return caseInsensitive_; }

    /// A "field = literal" comparison that every accepted record satisfies.
    struct Equality {
        const TField* field;
        Cell value;
    };
    /// The comparisons joined by AND at the top of the expression.
    std::vector<Equality> requiredEqualities() const;
    /// Whether what the filter says of a record may change when that field
    /// of the record changes: it reads the field, or a calculated one.
    bool dependsOn(const TField& field) const;

    struct Node;

private:
    std::unique_ptr<Node> root_;
    bool caseInsensitive_;
    std::vector<const TField*> fields_; // the fields the expression reads
    bool readsCalculated_ = false;
};

} // namespace data::detail
