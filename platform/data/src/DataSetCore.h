#pragma once
// The inside of a TDataSet: records, orders, filter, cursor, edit buffer and
// the computed values of calculated fields.

#include "Cell.h"
#include "Filter.h"
#include "RecordStore.h"
#include "data/DataSet.h"

#include <QStringList>
#include <QVarLengthArray>

#include <functional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace data::detail {

/// Computed calculated-field values of the stored records most recently
/// computed, so that a view repainting the same rows does not compute them
/// again. Bounded; the least recently used entry goes first.
class CalcCache {
public:
    static constexpr std::size_t kCapacity = 256;

    const std::vector<rtl::Variant>* find(std::uint32_t row);
    void put(std::uint32_t row, std::vector<rtl::Variant> values);
    void erase(std::uint32_t row);
    bool empty() const { return entries_.empty(); }
    void clear();

private:
    struct Entry {
        std::uint32_t row;
        std::uint64_t lastUse;
        std::vector<rtl::Variant> values;
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::uint32_t, std::size_t> where_;
    std::uint64_t clock_ = 0;
};

struct OrderKey {
    const TField* field;
    int column;
    bool descending;
    bool caseInsensitive;
};

struct DataSetCore final : CellReader {
    explicit DataSetCore(TDataSet& ds)
        : owner(ds)
        , fields(ds) {}

    TDataSet& owner;
    TFieldDefs fieldDefs;
    TFields fields;

    RecordStore store;
    std::vector<const TField*> columnField;   // store column -> its field
    std::vector<const TField*> calcFields;    // calculated slot -> its field
    std::vector<std::size_t> requiredColumns; // store columns whose field is required

    // Records in insertion order; in the current index's order; through the filter.
    std::vector<std::uint32_t> natural, sorted, filtered;
    QStringList orderFields, orderDescending, orderCaseInsensitive;
    std::vector<OrderKey> order; // empty: insertion order

    QString filterText;
    bool filterOn = false;
    TFilterOptions filterOptions;
    std::unique_ptr<FilterExpr> filter; // set while a filter applies
    // The values the filter's equalities give the leading index fields, in
    // the index's order: every record the filter accepts holds them.
    std::vector<Cell> filterKeys;

    TDataSetState state = TDataSetState::dsInactive;
    int cursor = -1;
    bool bof = true, eof = true;

    // Record being edited or inserted: one value per store column. An edit
    // holds only the values written to it (modified), an insertion all of them.
    std::vector<rtl::Variant> buffer;
    std::vector<bool> modified;
    std::vector<std::size_t> written; // the columns modified, in the order first written
    std::vector<rtl::Variant> bufferCalc;
    bool bufferCalcValid = false;
    bool inserting = false;
    bool appending = false;

    CalcCache calcCache;
    // Record whose calculated fields OnCalcFields is computing.
    struct CalcFrame {
        bool buffer;
        std::uint32_t row;
        int recNo;
        std::vector<rtl::Variant>* values;
    };
    const CalcFrame* calcFrame = nullptr;

    // The fields of the last Locate's field list, resolved once for a
    // search repeated with the same list.
    QString locateNames;
    std::vector<const TField*> locateFields;
    std::vector<std::pair<QString, QByteArray>> locateTexts; // text keys and their UTF-8

    std::vector<std::pair<int, std::function<void(const DataSetChange&)>>> observers;
    int nextObserverId = 1;

    const std::vector<std::uint32_t>& orderRows() const { return order.empty() ? natural : sorted; }
    std::vector<std::uint32_t>& orderRows() { return order.empty() ? natural : sorted; }
    const std::vector<std::uint32_t>& view() const { return filter ? filtered : orderRows(); }
    bool hasCurrent() const { return cursor >= 0 && std::size_t(cursor) < view().size(); }
    std::uint32_t currentRow() const { return view()[std::size_t(cursor)]; }
    bool editing() const {
        return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
    }

    void notify(DataSetChange::Kind kind, int recNo = 0);

    // Stored values.
    rtl::Variant storedValue(std::uint32_t row, const TField& field) const;
    /// The value of a store column in the record being edited or inserted.
    rtl::Variant pendingValue(std::size_t column) const {
        if (state == TDataSetState::dsEdit && !modified[column])
            return storedValue(currentRow(), *columnField[column]);
        return buffer[column];
    }
    void storeValue(std::uint32_t row, int column, const rtl::Variant& value);
    /// The UTF-8 of an ASCII text into `out`; false, `out` undefined, for
    /// any other text.
    static bool asciiInto(const QString& text, QVarLengthArray<char, 64>& out);
    QVarLengthArray<char, 64> textScratch; // the bytes of a text being stored
    /// The stored record whose value a field of the active record reads
    /// without a variant: the current record while browsing, or while
    /// editing a column the edit has not written. False in every other case.
    bool storedRowOf(const TField& field, std::uint32_t& row) const;
    Cell read(std::uint32_t row, const TField& field) override;
    Cell storedCell(std::uint32_t row, int column) const;

    // Calculated fields.
    bool computesFields() const { return !calcFields.empty() && owner.OnCalcFields != nullptr; }
    /// Runs OnCalcFields for a stored record (buffer false) or the edit buffer.
    std::vector<rtl::Variant> computeCalc(bool buffer, std::uint32_t row, int recNo);
    const std::vector<rtl::Variant>& calcValuesOf(std::uint32_t row, int recNo);
    /// Computes the current record's calculated fields afresh.
    void calcCurrent();

    // Orders and filter.
    int compareRows(std::uint32_t a, std::uint32_t b) const;
    void resolveOrder();
    void sortRows();
    void applyFilter();
    bool accepts(std::uint32_t row);
    /// Positions [first, last) of `rows` (ordered by the current index) whose
    /// leading key fields equal `keys`, for as many leading fields as `keys`
    /// gives.
    std::pair<std::size_t, std::size_t> keyRange(const std::vector<std::uint32_t>& rows,
                                                 std::span<const Cell> keys) const;
    /// Whether every visible record holds these leading index keys because
    /// the filter asks for them: the records the filter accepts are only
    /// ever those, posts keeping them in step.
    bool filterSettles(std::span<const Cell> keys) const;
    /// Where a record goes in `rows` (ordered by the current index): after its equals.
    std::size_t insertionPoint(const std::vector<std::uint32_t>& rows, std::uint32_t row) const;

    void resetRecords();
};

/// The names of a field list "A;B;C", blanks around each name dropped.
QStringList splitFieldNames(const QString& names);

} // namespace data::detail
