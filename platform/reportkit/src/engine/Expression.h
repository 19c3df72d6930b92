#pragma once
// The small expression language of cell texts and group conditions:
//   literals      12  1.5  'text' (a quote doubled inside)  True  False
//   data fields   Alias."FIELD"  Alias.FIELD  <Alias."FIELD">
//   names         gStMes1  Page#  <gStMes1>
//   calls         FormatFloat('#,##0.00', <x>)  SUM(<Cds."VAL">, MasterData1)
//   operators     unary - and not; * / div mod; + -; = <> < > <= >=; and; or
// The caller resolves fields, names and aggregates; evaluate() does the rest.

#include "reportkit/DataSource.h"
#include "rtl/Variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace reportkit::expr {

struct Node {
    enum class Type { Literal, Name, Field, Call, Unary, Binary };
    Type type = Type::Literal;
    rtl::Variant literal;
    QString name;  // Name: the name; Field: the field; Call: the function, upper-cased
    QString alias; // Field: the data source alias
    QString op;    // Unary, Binary: the operator, lower-cased
    std::vector<std::unique_ptr<Node>> args;
    // Bound by the engine.
    IDataSource* source = nullptr; // Field
    int aggregate = -1;            // Call of SUM, COUNT, AVG, MIN or MAX
};
using NodePtr = std::unique_ptr<Node>;

/// Parses a whole expression. Throws rtl::Exception naming the expression and
/// what is wrong in it.
NodePtr parse(const QString& text);

/// Whether a call is one of the aggregate functions.
bool isAggregate(const QString& upperName);

class Resolver {
public:
    virtual ~Resolver() = default;
    virtual rtl::Variant field(const Node& node) = 0;
    virtual rtl::Variant name(const QString& name) = 0;
    virtual rtl::Variant aggregate(const Node& node) = 0;
};

/// Evaluates a parsed expression. Throws rtl::Exception for an unknown
/// function, a wrong argument count, a division by zero or a conversion that
/// fails.
rtl::Variant evaluate(const Node& node, Resolver& resolver);

/// Applies the operators on values (also used for aggregates).
rtl::Variant add(const rtl::Variant& a, const rtl::Variant& b);

} // namespace reportkit::expr
