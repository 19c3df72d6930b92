// Order, filter and search of a data set's records. The records visible are
// always a subsequence of the current index's order, so a search on leading
// index fields narrows by binary search before it scans.
#include "DataSetCore.h"
#include "TextCompare.h"
#include "data/DataSet.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace data {

using detail::Cell;
using detail::DataSetCore;

namespace detail {

namespace {

// Field names match without regard to case.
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

// The first key that differs decides. With A ascending and B descending, (1,5) comes before (1,3):
// A ties, and the positive result for B is negated. Zero means equal in all index fields, not the
// same row.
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
    // A stable sort keeps records with equal keys in insertion order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return compareRows(a, b) < 0; });
}

std::pair<std::size_t, std::size_t> DataSetCore::keyRange(const std::vector<std::uint32_t>& rows,
                                                          std::span<const Cell> keys) const {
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
    // A view filtered on the same leading fields is all of one key: both
    // ends equal to it settle the range without a search.
    if (!rows.empty() && compareKey(rows.front()) == 0 && compareKey(rows.back()) == 0)
        return {0, rows.size()};
    const auto lo = std::partition_point(rows.begin(), rows.end(),
                                         [&](std::uint32_t r) { return compareKey(r) < 0; });
    const auto hi =
        std::partition_point(lo, rows.end(), [&](std::uint32_t r) { return compareKey(r) <= 0; });
    return {std::size_t(lo - rows.begin()), std::size_t(hi - rows.begin())};
}

std::size_t DataSetCore::insertionPoint(const std::vector<std::uint32_t>& rows,
                                        std::uint32_t row) const {
    // Skips every row that sorts before or equal, so a 20 going into 10, 20, 20, 30 lands at index
    // 3. The row must not be in the list with a changed key, or the binary search would run on
    // unsorted data.
    return std::size_t(
        std::partition_point(rows.begin(), rows.end(),
                             [&](std::uint32_t r) { return compareRows(r, row) <= 0; }) -
        rows.begin());
}

bool DataSetCore::accepts(std::uint32_t row) {
    return !filter || filter->matches(row, *this);
}

// Rebuilds the filtered rows from scratch. It reads the rows in index order, so it has to run
// after sortRows. A blank text means no filter even while filtering is switched on.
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
        // Keys must be an unbroken run from the first index field. With an index on A;B;C and a
        // filter requiring A = 1 and C = 3, only A narrows the range, and C is left to the full
        // match below.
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
        // A filter that cannot be parsed or evaluated ends up switched off, so all records show
        // again instead of a partial selection. The filter text is kept.
        filter.reset();
        filtered.clear();
        filterOn = false;
        throw;
    }
}

} // namespace detail

// Runs a change that may reorder or reselect the records, between AboutToReset and Reset. The
// cursor then returns to the same row if keepRecord is set and the row is still visible, otherwise
// to the first record.
void TDataSet::refresh(bool keepRecord, const std::function<void()>& change) {
    checkBrowse();
    DataSetCore& d = *d_;
    const bool had = d.hasCurrent();
    // The row number is remembered, not the position, because the change may move the record.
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
        // Observers already got AboutToReset, so the matching Reset is sent on failure too, with
        // the cursor valid for whatever records are now visible.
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
    // While inactive the names are only noted, without checking that the fields exist.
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
            // The failed attempt left the order empty, so the old keys are built again. The sorted
            // rows were not touched yet and still fit them.
            d.resolveOrder();
            throw;
        }
        // Sorting comes first, since the filter searches the sorted rows by key and takes over
        // their order.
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
    // The text is stored even while filtering is off, and takes effect once it is switched on.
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
    // Set before the refresh because applyFilter reads it, and applyFilter clears it again if the
    // filter fails.
    d_->filterOn = filtered;
    if (Active())
        refresh(false, [this] { d_->applyFilter(); });
}

TFilterOptions TDataSet::FilterOptions() const {
    return d_->filterOptions;
}

void TDataSet::SetFilterOptions(TFilterOptions options) {
    // Case sensitivity is fixed when the filter expression is built, so an active filter has to be
    // rebuilt.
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
    // A search of a few fields allocates nothing for its keys, and a text
    // searched again (a contract on each of its rows) is converted once.
    QVarLengthArray<Cell, 4> keys;
    d.locateTexts.resize(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const rtl::Variant& value = keyValues[i];
        if (!isTextType(fields[i]->DataType()) || value.isEmptyOrNull()) {
            keys.push_back(detail::cellOf(value, fields[i]->DataType()));
            continue;
        }
        auto& [text, utf8] = d.locateTexts[i];
        const QString key = value.toString();
        if (text.isNull() || text != key) {
            text = key;
            utf8 = key.toUtf8();
        }
        keys.push_back(Cell::ofView(utf8));
    }

    // The leading index fields among the searched ones narrow the records to
    // a range by binary search; inside it they need no comparing again where
    // the index compares as the search does.
    QVarLengthArray<Cell, 4> prefix;
    QVarLengthArray<bool, 4> settled(qsizetype(fields.size()), false);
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
    // An integer field whose column codes its values is compared by code, one
    // small integer per record rather than a value read; a key no record
    // holds ends the search at once.
    QVarLengthArray<const detail::ColumnStore*, 4> byCode(qsizetype(fields.size()), nullptr);
    QVarLengthArray<std::uint32_t, 4> codes(qsizetype(fields.size()), 0);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Cell& key = keys[qsizetype(i)];
        if (settled[qsizetype(i)] || fields[i]->Calculated() || key.kind != Cell::Number ||
            std::isnan(key.number))
            continue;
        const detail::ColumnStore& column = d.store.columnStore(storeColumnOf(*fields[i]));
        const bool narrowInteger =
            column.kind() == detail::CellKind::Int16 || column.kind() == detail::CellKind::Int32;
        if (!column.coded() || !narrowInteger)
            continue;
        const double n = key.number;
        if (n != std::trunc(n) || n < double(std::numeric_limits<std::int32_t>::min()) ||
            n > double(std::numeric_limits<std::int32_t>::max()))
            return false;
        codes[qsizetype(i)] = column.codeOfNumber(std::uint64_t(std::int64_t(n)));
        if (codes[qsizetype(i)] == 0)
            return false;
        byCode[qsizetype(i)] = &column;
    }

    const auto& rows = d.view();
    const auto [lo, hi] = d.keyRange(rows, std::span<const Cell>(prefix.data(), prefix.size()));

    auto matches = [&](std::uint32_t row) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (settled[qsizetype(i)])
                continue;
            if (byCode[qsizetype(i)]) {
                if (byCode[qsizetype(i)]->codeAt(row) != codes[qsizetype(i)])
                    return false;
                continue;
            }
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
    // One field left to compare, by code (a concept among an employee's
    // lines): the column scans its codes itself.
    qsizetype left = -1;
    for (qsizetype i = 0; i < qsizetype(fields.size()); ++i) {
        if (!settled[i])
            left = left < 0 ? i : qsizetype(fields.size());
    }
    if (left >= 0 && left < qsizetype(fields.size()) && byCode[left]) {
        const std::size_t pos = byCode[left]->findCode(rows, lo, hi, codes[left]);
        if (pos == hi)
            return false;
        moveTo(int(pos), false, false);
        return true;
    }
    for (std::size_t pos = lo; pos < hi; ++pos) {
        if (matches(rows[pos])) {
            moveTo(int(pos), false, false);
            return true;
        }
    }
    return false;
}

} // namespace data
