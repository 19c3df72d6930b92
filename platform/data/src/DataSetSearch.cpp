// Order, filter and search of a data set's records. The records visible are
// always a subsequence of the current index's order, so a search on leading
// index fields narrows by binary search before it scans.
#include "DataSetCore.h"
#include "TextCompare.h"
#include "data/DataSet.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"

#include <algorithm>

namespace data {

using detail::Cell;
using detail::DataSetCore;

namespace detail {

namespace {

bool listHas(const QStringList& names, const QString& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

void DataSetCore::resolveOrder() {
    order.clear();
    std::vector<OrderKey> keys;
    for (const QString& name : orderFields) {
        const TField& f = fields.FieldByName(name);
        if (f.Calculated()) {
            const QString message =
                QStringLiteral("Calculated field '%1' cannot be indexed").arg(f.FieldName());
            throw rtl::Exception(
                owner.Name().isEmpty() ? message : owner.Name() + QStringLiteral(": ") + message);
        }
        const bool descending = listHas(orderDescending, name);
        const bool caseInsensitive = listHas(orderCaseInsensitive, name);
        keys.push_back({&f, f.slot_, descending, caseInsensitive});
        // Texts that differ only in letter case are equal to the index but
        // not to a search or a group break, which compare exactly: ordered
        // by their exact text as well, each of them stays in one run.
        if (caseInsensitive && isTextType(f.DataType()))
            keys.push_back({&f, f.slot_, descending, false});
    }
    order = std::move(keys);
}

int DataSetCore::compareRows(std::uint32_t a, std::uint32_t b) const {
    for (const OrderKey& k : order) {
        int c = compareCells(storedCell(a, k.column), storedCell(b, k.column), k.caseInsensitive);
        if (c != 0)
            return k.descending ? -c : c;
    }
    return 0;
}

void DataSetCore::sortRows() {
    sorted.clear();
    if (order.empty())
        return;
    sorted = natural;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return compareRows(a, b) < 0; });
}

std::pair<std::size_t, std::size_t> DataSetCore::keyRange(const std::vector<std::uint32_t>& rows,
                                                          const std::vector<Cell>& keys) const {
    if (keys.empty())
        return {0, rows.size()};
    auto compareKey = [&](std::uint32_t row) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const OrderKey& k = order[i];
            int c = compareCells(storedCell(row, k.column), keys[i], k.caseInsensitive);
            if (c != 0)
                return k.descending ? -c : c;
        }
        return 0;
    };
    const auto lo = std::partition_point(rows.begin(), rows.end(),
                                         [&](std::uint32_t r) { return compareKey(r) < 0; });
    const auto hi =
        std::partition_point(lo, rows.end(), [&](std::uint32_t r) { return compareKey(r) <= 0; });
    return {std::size_t(lo - rows.begin()), std::size_t(hi - rows.begin())};
}

std::size_t DataSetCore::insertionPoint(const std::vector<std::uint32_t>& rows,
                                        std::uint32_t row) const {
    return std::size_t(
        std::partition_point(rows.begin(), rows.end(),
                             [&](std::uint32_t r) { return compareRows(r, row) <= 0; }) -
        rows.begin());
}

bool DataSetCore::accepts(std::uint32_t row) {
    return !filter || filter->matches(row, *this);
}

void DataSetCore::applyFilter() {
    filter.reset();
    filtered.clear();
    if (!filterOn || rtl::Trim(filterText).isEmpty())
        return;
    try {
        filter = std::make_unique<FilterExpr>(
            filterText, fields, filterOptions.testFlag(foCaseInsensitive), owner.Name());
        // Equalities on the leading index fields give the range to scan.
        const auto equalities = filter->requiredEqualities();
        std::vector<Cell> keys;
        for (const OrderKey& k : order) {
            const auto e = std::find_if(equalities.begin(), equalities.end(),
                                        [&](const auto& eq) { return eq.field == k.field; });
            if (e == equalities.end())
                break;
            const bool text = e->value.kind == Cell::Text;
            if (text && filter->caseInsensitive() && !k.caseInsensitive)
                break; // the index tells apart what the filter takes as equal
            keys.push_back(e->value);
        }
        const auto& rows = orderRows();
        const auto [lo, hi] = keyRange(rows, keys);
        for (std::size_t i = lo; i < hi; ++i) {
            if (filter->matches(rows[i], *this))
                filtered.push_back(rows[i]);
        }
    } catch (...) {
        filter.reset();
        filtered.clear();
        filterOn = false;
        throw;
    }
}

} // namespace detail

void TDataSet::refresh(bool keepRecord, const std::function<void()>& change) {
    checkBrowse();
    DataSetCore& d = *d_;
    const bool had = d.hasCurrent();
    const std::uint32_t row = had ? d.currentRow() : 0;
    d.notify(DataSetChange::AboutToReset);
    auto settle = [&] {
        const auto& v = d.view();
        int pos = v.empty() ? -1 : 0;
        if (keepRecord && had) {
            const auto it = std::find(v.begin(), v.end(), row);
            if (it != v.end())
                pos = int(it - v.begin());
        }
        d.cursor = pos;
        d.bof = pos <= 0;
        d.eof = v.empty();
    };
    try {
        change();
    } catch (...) {
        settle();
        d.notify(DataSetChange::Reset);
        throw;
    }
    settle();
    d.notify(DataSetChange::Reset);
    if (d.cursor >= 0)
        moveTo(d.cursor, d.bof, d.eof);
    else
        d.notify(DataSetChange::Scrolled, 0);
}

void TDataSet::setOrder(const QStringList& fields, const QStringList& descendingFields,
                        const QStringList& caseInsensitiveFields) {
    DataSetCore& d = *d_;
    if (!Active()) {
        d.orderFields = fields;
        d.orderDescending = descendingFields;
        d.orderCaseInsensitive = caseInsensitiveFields;
        return;
    }
    refresh(true, [&] {
        const QStringList oldFields = d.orderFields, oldDesc = d.orderDescending,
                          oldCase = d.orderCaseInsensitive;
        d.orderFields = fields;
        d.orderDescending = descendingFields;
        d.orderCaseInsensitive = caseInsensitiveFields;
        try {
            d.resolveOrder();
        } catch (...) {
            d.orderFields = oldFields;
            d.orderDescending = oldDesc;
            d.orderCaseInsensitive = oldCase;
            d.resolveOrder();
            throw;
        }
        d.sortRows();
        d.applyFilter();
    });
}

const QString& TDataSet::Filter() const {
    return d_->filterText;
}

void TDataSet::SetFilter(const QString& filter) {
    DataSetCore& d = *d_;
    if (Active() && d.filter && filter == d.filterText) {
        // Posts keep the filtered records in step, so the same text selects
        // what is visible already; only the move to the first record remains.
        First();
        return;
    }
    d.filterText = filter;
    if (Active() && d.filterOn)
        refresh(false, [this] { d_->applyFilter(); });
}

bool TDataSet::Filtered() const {
    return d_->filterOn;
}

void TDataSet::SetFiltered(bool filtered) {
    if (d_->filterOn == filtered)
        return;
    d_->filterOn = filtered;
    if (Active())
        refresh(false, [this] { d_->applyFilter(); });
}

TFilterOptions TDataSet::FilterOptions() const {
    return d_->filterOptions;
}

void TDataSet::SetFilterOptions(TFilterOptions options) {
    d_->filterOptions = options;
    if (Active() && d_->filterOn)
        refresh(false, [this] { d_->applyFilter(); });
}

bool TDataSet::Locate(const QString& keyFields, const std::vector<rtl::Variant>& keyValues,
                      TLocateOptions options) {
    checkBrowse();
    DataSetCore& d = *d_;
    const auto wrongCount = [&] {
        return rtl::Exception(withName(
            QStringLiteral("Locate needs one value for each of the fields '%1'").arg(keyFields)));
    };
    if (keyFields != d.locateNames || d.locateFields.empty()) {
        const QStringList names = detail::splitFieldNames(keyFields);
        if (names.isEmpty() || std::size_t(names.size()) != keyValues.size())
            throw wrongCount();
        std::vector<const TField*> resolved;
        for (const QString& name : names)
            resolved.push_back(&FieldByName(name));
        d.locateFields = std::move(resolved);
        d.locateNames = keyFields;
    } else if (d.locateFields.size() != keyValues.size()) {
        throw wrongCount();
    }
    const std::vector<const TField*>& fields = d.locateFields;
    const bool caseInsensitive = options.testFlag(loCaseInsensitive);
    const bool partial = options.testFlag(loPartialKey);
    std::vector<Cell> keys;
    keys.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        keys.push_back(detail::cellOf(keyValues[i], fields[i]->DataType()));

    // The leading index fields among the searched ones narrow the records to
    // a range by binary search; inside it they need no comparing again where
    // the index compares as the search does.
    std::vector<Cell> prefix;
    std::vector<bool> settled(fields.size(), false);
    for (const auto& k : d.order) {
        const auto at = std::find(fields.begin(), fields.end(), k.field);
        if (at == fields.end())
            break;
        const std::size_t i = std::size_t(at - fields.begin());
        const Cell& key = keys[i];
        const bool text = key.kind == Cell::Text;
        if (text && (partial || (caseInsensitive && !k.caseInsensitive)))
            break;
        prefix.push_back(key);
        settled[i] = settled[i] || !text || k.caseInsensitive == caseInsensitive;
    }
    const auto& rows = d.view();
    const auto [lo, hi] = d.keyRange(rows, prefix);

    auto matches = [&](std::uint32_t row) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (settled[i])
                continue;
            const Cell v = d.read(row, *fields[i]);
            const Cell& key = keys[i];
            if (key.kind == Cell::Null || v.kind == Cell::Null) {
                if (key.kind != v.kind)
                    return false;
                continue;
            }
            if (key.kind == Cell::Text && partial) {
                if (!detail::startsWithText(v.bytes(), key.bytes(), caseInsensitive))
                    return false;
            } else if (detail::compareCells(v, key, caseInsensitive) != 0) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t pos = lo; pos < hi; ++pos) {
        if (matches(rows[pos])) {
            moveTo(int(pos), false, false);
            return true;
        }
    }
    return false;
}

} // namespace data
