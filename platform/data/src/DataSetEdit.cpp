// Editing of a data set's in-memory records: new records, edits, posts and
// deletions, keeping the insertion order, the current index's order and the
// filtered records in step.
#include "DataSetCore.h"
#include "data/DataSet.h"
#include "rtl/Exceptions.h"

#include <algorithm>

namespace data {

using detail::DataSetCore;

namespace {

// Linear search for a row number in a list; yields rows.size() when the row is absent, so a caller
// that erases at the result must know the row is in the list.
std::size_t positionOf(const std::vector<std::uint32_t>& rows, std::uint32_t row) {
    return std::size_t(std::find(rows.begin(), rows.end(), row) - rows.begin());
}

template <typename V> void insertAt(V& rows, std::size_t pos, std::uint32_t row) {
    rows.insert(rows.begin() + std::ptrdiff_t(pos), row);
}

} // namespace

void TDataSet::Append() {
    startInsert(true);
}

// Differs from Append in the position the record takes on Post, and there only without an index:
// an index places the record by its key.
void TDataSet::Insert() {
    startInsert(false);
}

// The cursor is not moved here: postInsert reads it to find the record the new one goes before.
void TDataSet::startInsert(bool append) {
    checkBrowse();
    DataSetCore& d = *d_;
    // All columns start as null, since during an insertion pendingValue reads the buffer even for
    // a column nobody wrote.
    d.buffer.assign(d.columnField.size(), rtl::Variant::null());
    d.modified.assign(d.columnField.size(), false);
    d.written.clear();
    d.bufferCalc.clear();
    d.bufferCalcValid = false;
    d.inserting = true;
    d.appending = append;
    // Set before OnNewRecord runs, so that editing() holds while the handler fills in the record.
    d.state = TDataSetState::dsInsert;
    if (OnNewRecord) {
        try {
            OnNewRecord(*this);
        } catch (...) {
            // A handler that throws leaves no half-made insertion: the set is browsing again on
            // the same record when the caller gets the exception.
            Cancel();
            throw;
        }
    }
}

// Does nothing when an edit or insertion is already under way, so the values written so far are
// kept.
void TDataSet::Edit() {
    checkActive();
    DataSetCore& d = *d_;
    if (d.editing())
        return;
    if (!d.hasCurrent())
        throw rtl::Exception(
            withName(QStringLiteral("Cannot perform this operation on an empty dataset")));
    // The record's values stay in the store until written: editing one
    // amount of a record copies none of its texts. What the buffer holds for
    // a column not written is never read.
    if (d.buffer.size() != d.columnField.size())
        d.buffer.resize(d.columnField.size());
    // Every post of an edit clears the marks it set, so that editing one
    // amount of a record after another clears one mark, not all of them.
    if (d.modified.size() != d.columnField.size())
        d.modified.assign(d.columnField.size(), false);
    d.written.clear();
    d.bufferCalc.clear();
    d.bufferCalcValid = false;
    d.state = TDataSetState::dsEdit;
}

void TDataSet::Post() {
    checkActive();
    DataSetCore& d = *d_;
    if (!d.editing())
        throw rtl::Exception(withName(QStringLiteral("Dataset not in edit or insert mode")));
    // Checked before anything is stored: when a value is missing the state and buffer stay as they
    // are, and the record can be completed and posted again.
    for (const std::size_t i : d.requiredColumns) {
        // A column an edit did not write is null only if it is stored so.
        const bool missing = d.state == TDataSetState::dsEdit && !d.modified[i]
                                 ? d.store.isNull(d.currentRow(), int(i))
                                 : d.buffer[i].isEmptyOrNull();
        if (missing)
            throw rtl::Exception(withName(
                QStringLiteral("Field '%1' must have a value").arg(d.columnField[i]->FieldName())));
    }
    if (d.state == TDataSetState::dsInsert)
        postInsert();
    else
        postEdit();
}

void TDataSet::Cancel() {
    DataSetCore& d = *d_;
    if (!d.editing())
        return;
    d.state = TDataSetState::dsBrowse;
    d.inserting = false;
    // Emptying the buffer and marks makes the size tests in Edit fail next time, so the marks of
    // the abandoned edit are rebuilt as false.
    d.buffer.clear();
    d.modified.clear();
    d.written.clear();
    d.bufferCalc.clear();
}

// Stores the buffer as a new row, works out its place in each list while the lists are still
// unchanged, then inserts it. Example without an index: natural is 0,1,2,3, the filter shows 1,3
// and the cursor is on 3. Insert gives row 4 position 3 in natural and 1 in filtered, making them
// 0,1,2,4,3 and 1,4,3.
void TDataSet::postInsert() {
    DataSetCore& d = *d_;
    const bool hadCurrent = d.hasCurrent();
    // With no current record there is nothing to insert before, so Insert acts as Append.
    const bool append = d.appending || !hadCurrent;
    const std::uint32_t row = d.store.appendRow();
    for (std::size_t i = 0; i < d.buffer.size(); ++i) {
        if (!d.buffer[i].isEmptyOrNull())
            d.storeValue(row, int(i), d.buffer[i]);
    }
    d.state = TDataSetState::dsBrowse;
    d.inserting = false;
    d.buffer.clear();
    d.modified.clear();
    d.written.clear();
    d.bufferCalc.clear();

    // Without an index, Insert puts the record before the current one.
    const std::size_t naturalPos =
        (append || !d.order.empty())
            ? d.natural.size()
            : (d.filter ? positionOf(d.natural, d.currentRow()) : std::size_t(d.cursor));
    // Needs the values stored above, because insertionPoint compares stored cells.
    const std::size_t sortedPos = d.order.empty() ? 0 : d.insertionPoint(d.sorted, row);
    const bool visible = d.accepts(row);
    std::size_t viewPos = 0;
    if (d.filter)
        viewPos = !d.order.empty() ? d.insertionPoint(d.filtered, row)
                                   : (append ? d.filtered.size() : std::size_t(d.cursor));
    else
        viewPos = d.order.empty() ? naturalPos : sortedPos;

    // Observers get record numbers counted from 1, and hear of the change before the lists alter
    // and again afterwards.
    if (visible)
        d.notify(DataSetChange::AboutToInsert, int(viewPos) + 1);
    insertAt(d.natural, naturalPos, row);
    if (!d.order.empty())
        insertAt(d.sorted, sortedPos, row);
    if (d.filter && visible)
        insertAt(d.filtered, viewPos, row);
    if (visible) {
        d.notify(DataSetChange::Inserted, int(viewPos) + 1);
        moveTo(int(viewPos), false, false);
    } else if (!d.view().empty()) {
        // The filter hides the new record, so the cursor stays where it was, held within the
        // visible range.
        moveTo(std::min(std::max(d.cursor, 0), int(d.view().size()) - 1), false, false);
    } else {
        d.cursor = -1;
        d.bof = d.eof = true;
    }
}

void TDataSet::postEdit() {
    DataSetCore& d = *d_;
    const std::uint32_t row = d.currentRow();
    const std::size_t pos = std::size_t(d.cursor);
    bool keyChanged = false;
    for (const auto& k : d.order) {
        const auto c = std::size_t(k.column);
        // Compared before the loop below overwrites the stored value. Writing 20 over a stored 20
        // is no key change and leaves the record in place.
        if (d.modified[c] && !(d.storedValue(row, *k.field) == d.buffer[c]))
            keyChanged = true;
    }
    // Only what was written is stored, so that editing one amount of a
    // record does not copy its texts again; and only a written field the
    // filter depends on can take the record out of the visible ones.
    bool filterMayChange = false;
    for (const std::size_t i : d.written) {
        d.storeValue(row, int(i), d.buffer[i]);
        d.buffer[i] = rtl::Variant();
        filterMayChange = filterMayChange || (d.filter && d.filter->dependsOn(*d.columnField[i]));
    }
    d.state = TDataSetState::dsBrowse;
    for (const std::size_t i : d.written)
        d.modified[i] = false;
    d.written.clear();
    d.bufferCalc.clear();
    // The cached calculated values came from the old stored values.
    if (!d.calcCache.empty())
        d.calcCache.erase(row);

    // Asked after storing, so the filter judges the new values. If no written field matters to it,
    // the record stays visible as it was.
    const bool visible = !filterMayChange || d.accepts(row);
    if (!keyChanged && visible) {
        d.notify(DataSetChange::Updated, int(pos) + 1);
        moveTo(int(pos), false, false);
        return;
    }
    d.notify(DataSetChange::AboutToRemove, int(pos) + 1);
    // A changed key implies an index. Unfiltered, the view is the sorted list itself, so the
    // cursor position serves directly; filtered, the row has to be looked up.
    if (keyChanged)
        d.sorted.erase(d.sorted.begin() +
                       std::ptrdiff_t(d.filter ? positionOf(d.sorted, row) : pos));
    if (d.filter)
        d.filtered.erase(d.filtered.begin() + std::ptrdiff_t(pos));
    d.notify(DataSetChange::Removed, int(pos) + 1);

    // The row must be out of the list first: its key is already the new one, and at its old place
    // it would break the order the binary search relies on. With keys 10,20,30 and 10 changed to
    // 25, the search runs over 20,30 and gives position 1, record number 2.
    const std::size_t sortedPos = keyChanged ? d.insertionPoint(d.sorted, row) : 0;
    if (visible) {
        std::size_t viewPos = pos;
        if (d.filter && !d.order.empty())
            viewPos = d.insertionPoint(d.filtered, row);
        else if (!d.filter)
            viewPos = sortedPos;
        d.notify(DataSetChange::AboutToInsert, int(viewPos) + 1);
        if (keyChanged)
            insertAt(d.sorted, sortedPos, row);
        if (d.filter)
            insertAt(d.filtered, viewPos, row);
        d.notify(DataSetChange::Inserted, int(viewPos) + 1);
        moveTo(int(viewPos), false, false);
        return;
    }
    // Hidden by the filter, the record still belongs in the index order, from which applyFilter
    // later selects.
    if (keyChanged)
        insertAt(d.sorted, sortedPos, row);
    standAt(pos);
}

// Puts the cursor on the record that moved up into a removed one's position, or on the last one.
// Removing position 4 of five records leaves four, so the cursor goes to 3.
void TDataSet::standAt(std::size_t pos) {
    DataSetCore& d = *d_;
    if (d.view().empty()) {
        d.cursor = -1;
        d.bof = d.eof = true;
        d.notify(DataSetChange::Scrolled, 0);
        return;
    }
    moveTo(std::min(int(pos), int(d.view().size()) - 1), false, false);
}

void TDataSet::Delete() {
    checkActive();
    DataSetCore& d = *d_;
    // A pending insertion is in no list yet, so deleting it means dropping the buffer; the current
    // record is untouched.
    if (d.state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    Cancel();
    if (!d.hasCurrent())
        throw rtl::Exception(
            withName(QStringLiteral("Cannot perform this operation on an empty dataset")));
    const std::uint32_t row = d.currentRow();
    const std::size_t pos = std::size_t(d.cursor);
    d.notify(DataSetChange::AboutToRemove, int(pos) + 1);
    // The cursor indexes the visible list, so the row's place in the other lists is found by its
    // number.
    d.natural.erase(d.natural.begin() + std::ptrdiff_t(positionOf(d.natural, row)));
    if (!d.order.empty())
        d.sorted.erase(d.sorted.begin() + std::ptrdiff_t(positionOf(d.sorted, row)));
    if (d.filter)
        d.filtered.erase(d.filtered.begin() + std::ptrdiff_t(pos));
    d.calcCache.erase(row);
    d.notify(DataSetChange::Removed, int(pos) + 1);
    standAt(pos);
}

void TDataSet::emptyRecords() {
    checkActive();
    Cancel();
    DataSetCore& d = *d_;
    d.notify(DataSetChange::AboutToReset);
    // The lists and the calculated values refer to records by row number in the store, so they are
    // emptied together with it, between the two reset notices.
    d.store.clear();
    d.natural.clear();
    d.sorted.clear();
    d.filtered.clear();
    d.calcCache.clear();
    d.cursor = -1;
    d.bof = d.eof = true;
    d.notify(DataSetChange::Reset);
    d.notify(DataSetChange::Scrolled, 0);
}

} // namespace data
