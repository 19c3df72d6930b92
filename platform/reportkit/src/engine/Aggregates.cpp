/*
 * Aggregate calls found in report texts are bound once to a running total, then fed row by row and
 * read while bands print. bind() stores the total's index in the call node, and value() uses that
 * index, so a call must be bound before it is read. Totals point into the expression trees and at
 * the report's bands, which must outlive them. Resets clear only the totals of the matching group
 * or page scope.
 */
#include "Aggregates.h"

#include "rtl/Exceptions.h"

#include <algorithm>

namespace reportkit {

using rtl::Variant;

Aggregates::Aggregates(const Report& report)
    : report_(report) {
    for (const auto& b : report.bands())
        if (b->child)
            parents_.emplace(b->child, b.get());
}

const Band* Aggregates::dataBandNamed(const expr::Node& argument) const {
    if (argument.type != expr::Node::Type::Name)
        return nullptr;
    const Band* b = report_.findBand(argument.name);
    return b && b->kind() == BandKind::MasterData ? b : nullptr;
}

// The band a child band follows, through every generation.
const Band* Aggregates::rootOf(const Band* band) const {
    // The limit of 1000 steps ends the walk even if child bands form a loop.
    int guard = 0;
    for (auto it = parents_.find(band); it != parents_.end() && guard < 1000;
         it = parents_.find(band), ++guard)
        band = it->second;
    return band;
}

void Aggregates::bind(expr::Node& call, const Band* band) {
    Aggregate a;
    a.function = call.name == QLatin1String("COUNT") ? Function::Count
                 : call.name == QLatin1String("AVG") ? Function::Avg
                 : call.name == QLatin1String("MIN") ? Function::Min
                 : call.name == QLatin1String("MAX") ? Function::Max
                                                     : Function::Sum;
    std::vector<const expr::Node*> args;
    for (const auto& arg : call.args)
        args.push_back(arg.get());
    if (!args.empty()) {
        // Only a last argument naming a master data band is taken as the band; any other name
        // stays as the value. SUM(x, Rows) leaves x, while COUNT(Rows) leaves no argument and
        // counts rows.
        if (const Band* b = dataBandNamed(*args.back())) {
            a.data = b;
            args.pop_back();
        }
    }
    if (!a.data) {
        for (const auto& b : report_.bands())
            if (b->kind() == BandKind::MasterData)
                a.data = b.get();
    }
    if (!a.data)
        throw rtl::Exception(
            QStringLiteral("La función %1 necesita una banda de datos").arg(call.name));
    if (args.size() > 1 || (args.empty() && a.function != Function::Count))
        throw rtl::Exception(QStringLiteral("La función %1 no admite %2 argumentos")
                                 .arg(call.name)
                                 .arg(call.args.size()));
    a.argument = args.empty() ? nullptr : args.front();
    const Band* root = band ? rootOf(band) : nullptr;
    // A footer's total is tied to the header that owns the footer, because resetGroup() is called
    // with the header.
    if (root && root->kind() == BandKind::GroupFooter) {
        for (const auto& b : report_.bands())
            if (b->kind() == BandKind::GroupHeader && b->footer == root) {
                a.scope = Scope::Group;
                a.group = b.get();
            }
    } else if (root && root->kind() == BandKind::GroupHeader) {
        a.scope = Scope::Group;
        a.group = root;
    } else if (root &&
               (root->kind() == BandKind::PageHeader || root->kind() == BandKind::PageFooter)) {
        a.scope = Scope::Page;
    }
    call.aggregate = int(aggregates_.size());
    aggregates_.push_back(a);
}

Variant Aggregates::value(const expr::Node& call) const {
    const Aggregate& a = aggregates_[std::size_t(call.aggregate)];
    switch (a.function) {
    case Function::Count:
        return Variant(a.count);
    case Function::Avg:
        // Divides by the values counted, not the rows walked: 4, null and 8 give 12 / 2 = 6. No
        // values give 0 instead of a division by zero.
        return Variant(a.count ? a.sum / a.count : 0.0);
    case Function::Min:
        return Variant(a.count ? a.min : 0.0);
    case Function::Max:
        return Variant(a.count ? a.max : 0.0);
    case Function::Sum:
        break;
    }
    return Variant(a.sum);
}

void Aggregates::accumulate(const Band& data, expr::Resolver& resolver) {
    for (Aggregate& a : aggregates_) {
        if (a.data != &data)
            continue;
        if (!a.argument) {
            ++a.count;
            continue;
        }
        const Variant v = expr::evaluate(*a.argument, resolver);
        if (v.isEmptyOrNull())
            continue;
        const double d = v.toDouble();
        a.sum += d;
        // The first value replaces the 0 left by a reset; otherwise the minimum of 5 and 3 would
        // come out as 0.
        a.min = a.count ? std::min(a.min, d) : d;
        a.max = a.count ? std::max(a.max, d) : d;
        ++a.count;
    }
}

void Aggregates::resetGroup(const Band& header) {
    for (Aggregate& a : aggregates_)
        if (a.scope == Scope::Group && a.group == &header)
            a.reset();
}

void Aggregates::resetPage() {
    for (Aggregate& a : aggregates_)
        if (a.scope == Scope::Page)
            a.reset();
}

} // namespace reportkit
