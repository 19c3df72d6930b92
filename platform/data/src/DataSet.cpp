/*
 * Opens and closes a data set, moves its cursor, and reads and writes field values. The cursor is
 * a position in view(), a list of row numbers that lead into the record store; it is -1 when there
 * is no record. A read is answered by the running calculation first, then by the edit buffer, then
 * by the store, while writes pass through coerce into the buffer. Calculated values come from
 * OnCalcFields and are cached by row. bindStore must have assigned the slots before values are
 * read, since each field finds its data through slot_.
 */
#include "data/DataSet.h"

#include "DataSetCore.h"
#include "rtl/Exceptions.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace data {

using detail::Cell;
using detail::CellKind;
using detail::DataSetCore;

namespace detail {

// A hit stamps the entry with the next clock value, which put compares to choose the entry to
// replace. The pointer leads into entries_ and holds only until the cache is next changed by put,
// erase or clear.
const std::vector<rtl::Variant>* CalcCache::find(std::uint32_t row) {
    const auto it = where_.find(row);
    if (it == where_.end())
        return nullptr;
    Entry& e = entries_[it->second];
    e.lastUse = ++clock_;
    return &e.values;
}

void CalcCache::put(std::uint32_t row, std::vector<rtl::Variant> values) {
    if (const auto it = where_.find(row); it != where_.end()) {
        Entry& e = entries_[it->second];
        e.values = std::move(values);
        e.lastUse = ++clock_;
        return;
    }
    if (entries_.size() < kCapacity) {
        // The index is taken before push_back, so it is the place where the new entry lands.
        where_.emplace(row, entries_.size());
        entries_.push_back({row, ++clock_, std::move(values)});
        return;
    }
    // The cache is full, so the entry with the lowest stamp gives up its place. Its row has to
    // leave where_ before the entry is overwritten, as the old row number is the key to remove.
    const auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                         [](auto& a, auto& b) { return a.lastUse < b.lastUse; });
    where_.erase(oldest->row);
    where_.emplace(row, std::size_t(oldest - entries_.begin()));
    *oldest = {row, ++clock_, std::move(values)};
}

void CalcCache::erase(std::uint32_t row) {
    const auto it = where_.find(row);
    if (it == where_.end())
        return;
    // The last entry fills the gap, which keeps entries_ dense without shifting the others.
    // Erasing index 1 of 4 moves entry 3 to index 1 and points its row there in where_. The index
    // is copied out first because erasing the map element ends the iterator.
    const std::size_t i = it->second;
    where_.erase(it);
    if (i + 1 != entries_.size()) {
        entries_[i] = std::move(entries_.back());
        where_[entries_[i].row] = i;
    }
    entries_.pop_back();
}

void CalcCache::clear() {
    entries_.clear();
    where_.clear();
}

void DataSetCore::notify(DataSetChange::Kind kind, int recNo) {
    if (observers.empty())
        return;
    const auto copy = observers; // an observer may remove itself
    for (const auto& o : copy)
        o.second(DataSetChange{kind, recNo});
}

rtl::Variant DataSetCore::storedValue(std::uint32_t row, const TField& field) const {
    // For a stored field slot_ is the column in the store. Calculated fields must not come here:
    // their slot_ counts in calcFields instead and would pick an unrelated column.
    const int col = field.slot_;
    if (store.isNull(row, col))
        return rtl::Variant::null();
    switch (field.DataType()) {
    case FieldType::SmallInt:
        return rtl::Variant::fromSmallInt(std::int16_t(store.integer(row, col)));
    case FieldType::Integer:
        return rtl::Variant(int(store.integer(row, col)));
    case FieldType::Word:
        return rtl::Variant::fromWord(std::uint16_t(store.integer(row, col)));
    case FieldType::LargeInt:
        return rtl::Variant(std::int64_t(store.integer(row, col)));
    case FieldType::Boolean:
        return rtl::Variant(store.integer(row, col) != 0);
    case FieldType::Float:
        return rtl::Variant(store.real(row, col));
    case FieldType::Currency:
        return rtl::Variant::fromCurrency(store.real(row, col));
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return rtl::Variant(rtl::TDateTime(store.real(row, col)));
    case FieldType::Blob:
        return rtl::Variant(store.bytes(row, col).toByteArray());
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Memo:
        return rtl::Variant(store.text(row, col));
    case FieldType::Unknown:
        break;
    }
    return rtl::Variant::null();
}

void DataSetCore::storeValue(std::uint32_t row, int column, const rtl::Variant& value) {
    if (value.isEmptyOrNull()) {
        store.setNull(row, column);
        return;
    }
    // The cell kind alone does not settle the conversion: a Double cell may hold a date or a plain
    // number, and a Bytes cell a blob or text.
    const FieldType type = columnField[std::size_t(column)]->DataType();
    switch (store.kind(column)) {
    case CellKind::Bool:
        store.setInteger(row, column, value.toBool() ? 1 : 0);
        break;
    case CellKind::Int16:
    case CellKind::Int32:
    case CellKind::Int64:
        store.setInteger(row, column, value.toInt64());
        break;
    case CellKind::Double:
        store.setReal(row, column,
                      isDateTimeType(type) ? value.toDateTime().value() : value.toDouble());
        break;
    case CellKind::Bytes: {
        if (type == FieldType::Blob) {
            const QByteArray bytes = value.toBytes();
            store.setBytes(row, column, bytes.constData(), bytes.size());
            break;
        }
        const QString text = value.toString();
        // When a character is not ASCII, asciiInto stops with textScratch partly filled. That
        // content is then ignored and the whole text is encoded again.
        if (!asciiInto(text, textScratch)) {
            const QByteArray bytes = text.toUtf8();
            store.setBytes(row, column, bytes.constData(), bytes.size());
            break;
        }
        store.setBytes(row, column, textScratch.data(), textScratch.size());
        break;
    }
    }
}

bool DataSetCore::asciiInto(const QString& text, QVarLengthArray<char, 64>& out) {
    // Codes, names and contract numbers are ASCII: their UTF-8 is their
    // characters, one byte each, without a string made for it.
    out.resize(text.size());
    const char16_t* in = QStringView(text).utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (in[i] >= 0x80)
            return false;
        out[i] = char(in[i]);
    }
    return true;
}

Cell DataSetCore::storedCell(std::uint32_t row, int column) const {
    if (store.isNull(row, column))
        return Cell{};
    switch (store.kind(column)) {
    case CellKind::Int16:
    case CellKind::Int32:
    case CellKind::Int64:
    case CellKind::Bool:
        return Cell::ofNumber(double(store.integer(row, column)));
    case CellKind::Double:
        return Cell::ofNumber(store.real(row, column));
    case CellKind::Bytes:
        // The cell only views the store's bytes, so it must not outlive them.
        return Cell::ofView(store.bytes(row, column));
    }
    return Cell{};
}

Cell DataSetCore::read(std::uint32_t row, const TField& field) {
    if (!field.Calculated())
        return storedCell(row, field.slot_);
    if (!computesFields())
        return Cell{};
    // The value is copied because the reference leads into the cache. Record number 0 is passed as
    // no view position is known here, so RecNo() answers 0 inside a handler started from this
    // call.
    const rtl::Variant v = calcValuesOf(row, 0)[std::size_t(field.slot_)];
    return detail::cellOf(v, field.DataType());
}

// The handler runs with calcFrame set, which makes readValue and writeValue work on this frame:
// calculated fields go to values, stored ones are read from the edit buffer or from row. With
// onBuffer true, row is not used for reading. All calculated fields start as null, so those the
// handler leaves alone stay null.
std::vector<rtl::Variant> DataSetCore::computeCalc(bool onBuffer, std::uint32_t row, int recNo) {
    std::vector<rtl::Variant> values(calcFields.size(), rtl::Variant::null());
    const CalcFrame frame{onBuffer, row, recNo, &values};
    // The frame lives on this stack, so calcFrame must stop pointing to it even when the handler
    // throws. Restoring the saved pointer, not null, lets one calculation run inside another.
    struct Restore {
        DataSetCore& d;
        const CalcFrame* saved;
        ~Restore() { d.calcFrame = saved; }
    } restore{*this, calcFrame};
    calcFrame = &frame;
    owner.OnCalcFields(owner);
    return values;
}

const std::vector<rtl::Variant>& DataSetCore::calcValuesOf(std::uint32_t row, int recNo) {
    // The returned reference belongs to the cache and holds only until the cache next changes. On
    // a hit recNo plays no part and the handler does not run.
    if (const auto* cached = calcCache.find(row))
        return *cached;
    try {
        calcCache.put(row, computeCalc(false, row, recNo));
    } catch (...) {
        // A failing record keeps empty values until it is visited again, so
        // that a view repainting it does not repeat the failure on every paint.
        calcCache.put(row, std::vector<rtl::Variant>(calcFields.size(), rtl::Variant::null()));
        throw;
    }
    // Looked up again because put took the values over; the row was stored just above, so the
    // result is not null.
    return *calcCache.find(row);
}

void DataSetCore::calcCurrent() {
    if (!computesFields() || !hasCurrent())
        return;
    const std::uint32_t row = currentRow();
    // Dropping the cached entry first forces the handler to run on each visit; otherwise
    // calcValuesOf would return the old values, or the nulls left by an earlier failure.
    calcCache.erase(row);
    calcValuesOf(row, cursor + 1);
}

QStringList splitFieldNames(const QString& names) {
    QStringList out;
    // Blanks around names and empty parts vanish: "A; B;;" gives A and B, and an empty string
    // gives an empty list.
    for (const QString& part : names.split(QLatin1Char(';'))) {
        const QString n = part.trimmed();
        if (!n.isEmpty())
            out << n;
    }
    return out;
}

void DataSetCore::resetRecords() {
    natural.clear();
    sorted.clear();
    filtered.clear();
    filter.reset();
    filterKeys.clear();
    order.clear();
    calcCache.clear();
    buffer.clear();
    modified.clear();
    written.clear();
    bufferCalc.clear();
    // No record is current now, and both ends are reported at once, as for any empty view.
    cursor = -1;
    bof = eof = true;
}

} // namespace detail

namespace {

[[noreturn]] void rangeError(const TDataSet& ds, const TField& f, double v, double lo, double hi) {
    const QString message =
        QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
            .arg(v, 0, 'g', 15)
            .arg(f.FieldName())
            .arg(lo, 0, 'g', 15)
            .arg(hi, 0, 'g', 15);
    throw rtl::Exception(ds.Name().isEmpty() ? message
                                             : ds.Name() + QStringLiteral(": ") + message);
}

std::int64_t checkedInteger(const TDataSet& ds, const TField& f, const rtl::Variant& v,
                            std::int64_t lo, std::int64_t hi) {
    // A fractional value is tested as a double before toInt64, because one far outside the 64-bit
    // range has no integer to test. The half on either side lets through values that conversion
    // may still bring into range: for a limit of 32767, 32767.4 passes here and 40000 does not.
    if (v.isFloat() || v.type() == rtl::VarType::Date) {
        const double d = v.toDouble();
        // Written as a negated condition so that NaN, for which both comparisons are false, is
        // refused as well.
        if (!(d >= double(lo) - 0.5 && d <= double(hi) + 0.5))
            rangeError(ds, f, d, double(lo), double(hi));
    }
    // The converted number decides in the end, which also covers integers and text that skipped
    // the test above.
    const std::int64_t n = v.toInt64();
    if (n < lo || n > hi)
        rangeError(ds, f, double(n), double(lo), double(hi));
    return n;
}

// The value as the field holds it: its canonical variant type, text cut to the
// field's size.
rtl::Variant coerce(const TDataSet& ds, const TField& f, const rtl::Variant& v) {
    // Null skips the conversions and range checks, so it can be held by a field of any type.
    if (v.isEmptyOrNull())
        return rtl::Variant::null();
    switch (f.DataType()) {
    case FieldType::SmallInt:
        return rtl::Variant::fromSmallInt(std::int16_t(checkedInteger(ds, f, v, -32768, 32767)));
    case FieldType::Integer:
        return rtl::Variant(int(checkedInteger(ds, f, v, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max())));
    case FieldType::Word:
        return rtl::Variant::fromWord(std::uint16_t(checkedInteger(ds, f, v, 0, 65535)));
    case FieldType::LargeInt:
        return rtl::Variant(v.toInt64());
    case FieldType::Boolean:
        return rtl::Variant(v.toBool());
    case FieldType::Float:
        return rtl::Variant(v.toDouble());
    case FieldType::Currency:
        return rtl::Variant::fromCurrency(v.toDouble());
    case FieldType::Date:
        return rtl::Variant(v.toDateTime().datePart());
    case FieldType::Time:
        return rtl::Variant(rtl::TDateTime(v.toDateTime().timeOfDay()));
    case FieldType::DateTime:
        return rtl::Variant(v.toDateTime());
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString: {
        QString s = v.toString();
        // Size counts UTF-16 units, as QString does: with Size 10 a text of 12 units keeps its
        // first 10. A size of 0 sets no limit.
        if (f.Size() > 0 && s.size() > f.Size())
            s.truncate(f.Size());
        return rtl::Variant(s);
    }
    case FieldType::Memo:
        return rtl::Variant(v.toString());
    case FieldType::Blob:
        return rtl::Variant(v.toBytes());
    case FieldType::Unknown:
        break;
    }
    return v;
}

} // namespace

TDataSet::TDataSet(QString name)
    : name_(std::move(name))
    , d_(std::make_unique<DataSetCore>(*this)) {}

// Destroying a data set runs none of its events.
TDataSet::~TDataSet() = default;

QString TDataSet::withName(const QString& message) const {
    return name_.isEmpty() ? message : name_ + QStringLiteral(": ") + message;
}

void TDataSet::checkActive() const {
    if (d_->state == TDataSetState::dsInactive)
        throw rtl::Exception(
            withName(QStringLiteral("Cannot perform this operation on a closed dataset")));
}

// Called before the cursor moves, so that a pending edit is posted while its record is still the
// current one. If Post throws, the move does not take place.
void TDataSet::checkBrowse() {
    checkActive();
    if (d_->editing())
        Post();
}

int TDataSet::storeColumnOf(const TField& field) const {
    return field.slot_;
}

// --- Life cycle ------------------------------------------------------------

void TDataSet::Open() {
    if (Active())
        return;
    // Runs before any state changes, so a handler that throws leaves the data set closed and the
    // observers untold.
    if (BeforeOpen)
        BeforeOpen(*this);
    DataSetCore& d = *d_;
    d.notify(DataSetChange::AboutToReset);
    try {
        InternalOpen();
        d.natural.resize(d.store.rowCount());
        std::iota(d.natural.begin(), d.natural.end(), std::uint32_t(0));
        // The state has to be set before calculations start: OnCalcFields reads fields through
        // readValue, which refuses a closed data set.
        d.state = TDataSetState::dsBrowse;
        d.resolveOrder();
        d.sortRows();
        d.applyFilter();
        // The cursor needs the final view, so it is placed after sorting and filtering. With
        // records, it stands on the first one with bof set; without, it is -1 and both flags are
        // set.
        d.cursor = d.view().empty() ? -1 : 0;
        d.bof = true;
        d.eof = d.view().empty();
        d.calcCurrent();
    } catch (...) {
        // A failure at any step takes everything back to closed. Reset is still sent, so observers
        // that heard AboutToReset get its counterpart on both paths.
        discardOpenState();
        d.notify(DataSetChange::Reset);
        throw;
    }
    d.notify(DataSetChange::Reset);
    d.notify(DataSetChange::Scrolled, RecNo());
    if (AfterOpen)
        AfterOpen(*this);
}

// Shared by Close and by a failed Open, so it must cope with a half-built state. columnField and
// calcFields hold plain pointers to fields and are emptied along with the dynamic fields, so that
// none is left pointing to a removed one.
void TDataSet::discardOpenState() {
    DataSetCore& d = *d_;
    d.state = TDataSetState::dsInactive;
    d.resetRecords();
    InternalClose();
    d.fields.removeDynamic();
    d.locateNames.clear();
    d.locateFields.clear();
    d.locateTexts.clear();
    d.columnField.clear();
    d.requiredColumns.clear();
    d.calcFields.clear();
    d.store.reset({});
}

void TDataSet::Close() {
    if (!Active())
        return;
    DataSetCore& d = *d_;
    // An edit in progress is dropped here, not posted: Close does not go through checkBrowse, and
    // resetRecords clears the buffer.
    d.notify(DataSetChange::AboutToReset);
    d.inserting = false;
    discardOpenState();
    d.notify(DataSetChange::Reset);
    if (AfterClose)
        AfterClose(*this);
}

bool TDataSet::Active() const {
    return d_->state != TDataSetState::dsInactive;
}

TDataSetState TDataSet::State() const {
    // A running calculation hides the real state, so a handler sees dsCalcFields even while the
    // record is being edited.
    return d_->calcFrame ? TDataSetState::dsCalcFields : d_->state;
}

TField& TDataSet::addDynamicField(TFieldDef def) {
    return d_->fields.add(std::move(def), false);
}

TField& TDataSet::AddField(const TFieldDef& def) {
    if (Active())
        throw rtl::Exception(
            withName(QStringLiteral("Cannot add field '%1' to an open dataset").arg(def.Name)));
    return d_->fields.add(def, true);
}

// Numbers stored and calculated fields separately: a stored A, a calculated B and a stored C get
// slots 0, 0 and 1. A slot therefore means something only together with Calculated(). It must run
// again whenever the fields change, and it empties the store and the row lists, whose contents
// belong to the former layout.
void TDataSet::bindStore() {
    DataSetCore& d = *d_;
    d.columnField.clear();
    d.calcFields.clear();
    d.requiredColumns.clear();
    std::vector<CellKind> kinds;
    for (int i = 0; i < d.fields.Count(); ++i) {
        TField& f = d.fields[i];
        if (f.Calculated()) {
            f.slot_ = int(d.calcFields.size());
            d.calcFields.push_back(&f);
        } else {
            f.slot_ = int(d.columnField.size());
            if (f.Required())
                d.requiredColumns.push_back(d.columnField.size());
            d.columnField.push_back(&f);
            kinds.push_back(detail::cellKindOf(f.DataType()));
        }
    }
    d.store.reset(std::move(kinds));
    d.locateNames.clear();
    d.locateFields.clear();
    d.locateTexts.clear();
    d.natural.clear();
    d.sorted.clear();
    d.filtered.clear();
    d.calcCache.clear();
}

detail::RecordStore& TDataSet::store() {
    return d_->store;
}

TFieldDefs& TDataSet::FieldDefs() {
    return d_->fieldDefs;
}

const TFieldDefs& TDataSet::FieldDefs() const {
    return d_->fieldDefs;
}

TFields& TDataSet::Fields() const {
    return d_->fields;
}

// --- Navigation ------------------------------------------------------------

void TDataSet::moveTo(int position, bool bof, bool eof) {
    DataSetCore& d = *d_;
    d.cursor = position;
    d.bof = bof;
    d.eof = eof;
    // The destructor sends Scrolled even when OnCalcFields throws in calcCurrent, since the cursor
    // has moved by then and observers would otherwise show the former record. The record number
    // sent is one more than the cursor.
    struct Tell {
        DataSetCore& d;
        ~Tell() { d.notify(DataSetChange::Scrolled, d.cursor + 1); }
    } tell{d};
    d.calcCurrent();
}

void TDataSet::First() {
    checkBrowse();
    if (d_->view().empty()) {
        d_->bof = d_->eof = true;
        return;
    }
    moveTo(0, true, false);
}

void TDataSet::Last() {
    checkBrowse();
    if (d_->view().empty()) {
        d_->bof = d_->eof = true;
        return;
    }
    // Sets eof at once, so a Next straight after Last does nothing, just as Prior does nothing
    // after First.
    moveTo(int(d_->view().size()) - 1, false, true);
}

void TDataSet::Next() {
    checkBrowse();
    DataSetCore& d = *d_;
    if (d.eof)
        return;
    // Reaching the last record does not set eof; only a further step does, and the cursor then
    // stays where it is. With 3 records, two calls go from the first to the third and the next
    // call turns eof on, which lets a loop until Eof visit the last record too.
    d.bof = false;
    if (d.cursor + 1 < int(d.view().size()))
        moveTo(d.cursor + 1, false, false);
    else
        d.eof = true;
}

void TDataSet::Prior() {
    checkBrowse();
    DataSetCore& d = *d_;
    if (d.bof)
        return;
    // Mirrors Next: stepping back from the first record leaves the cursor at 0 and turns bof on,
    // without a Scrolled notice.
    d.eof = false;
    if (d.cursor > 0)
        moveTo(d.cursor - 1, false, false);
    else
        d.bof = true;
}

bool TDataSet::Bof() const {
    return !Active() || d_->bof;
}

bool TDataSet::Eof() const {
    return !Active() || d_->eof;
}

int TDataSet::RecNo() const {
    // During a calculation the record at hand need not be the one under the cursor, so the frame's
    // number is given.
    if (d_->calcFrame)
        return d_->calcFrame->recNo;
    return Active() ? d_->cursor + 1 : 0;
}

void TDataSet::SetRecNo(int recNo) {
    checkBrowse();
    const int n = int(d_->view().size());
    if (n == 0)
        return;
    // Numbers outside the view are pulled to its ends: with 5 records, 0 goes to the first and 9
    // to the last. Neither flag is set, even there, so one more Next or Prior is needed to reach
    // Eof or Bof.
    moveTo(std::clamp(recNo, 1, n) - 1, false, false);
}

int TDataSet::RecordCount() const {
    checkActive();
    return int(d_->view().size());
}

bool TDataSet::IsEmpty() const {
    return !Active() || d_->view().empty();
}

// --- Values ----------------------------------------------------------------

rtl::Variant TDataSet::readValue(const TField& field) const {
    checkActive();
    DataSetCore& d = *d_;
    const auto slot = std::size_t(field.slot_);
    if (field.Calculated()) {
        // Inside the handler a calculated field gives what has been assigned so far. Going on to
        // calcValuesOf from here would start the handler again.
        if (d.calcFrame)
            return (*d.calcFrame->values)[slot];
        if (d.editing()) {
            // Calculated values of the edited record are worked out on the first read after a
            // write and kept until writeValue marks them out of date, so several reads cost one
            // run of the handler. The cache by row is not used, as the buffer may differ from the
            // stored row.
            if (!d.bufferCalcValid && d.computesFields()) {
                d.bufferCalc = d.computeCalc(true, 0, RecNo());
                d.bufferCalcValid = true;
            }
            // bufferCalc can be shorter than the slots when nothing has filled it, so the missing
            // ones read as null.
            return slot < d.bufferCalc.size() ? d.bufferCalc[slot] : rtl::Variant::null();
        }
        if (!d.hasCurrent() || !d.computesFields())
            return rtl::Variant::null();
        return d.calcValuesOf(d.currentRow(), d.cursor + 1)[slot];
    }
    if (d.calcFrame)
        return d.calcFrame->buffer ? d.pendingValue(slot) : d.storedValue(d.calcFrame->row, field);
    if (d.editing())
        return d.pendingValue(slot);
    if (!d.hasCurrent())
        return rtl::Variant::null();
    return d.storedValue(d.currentRow(), field);
}

bool DataSetCore::storedRowOf(const TField& field, std::uint32_t& row) const {
    // Answers true only when the stored row holds exactly what readValue would give, which lets
    // the two readers below skip the variant. A false result is no error: the caller has to take
    // the general way.
    if (field.Calculated() || calcFrame || !hasCurrent())
        return false;
    // While editing, a field not yet modified still equals its stored value. Other states,
    // inserting among them, are turned away, and so is a closed data set.
    if (state != TDataSetState::dsBrowse &&
        (state != TDataSetState::dsEdit || modified[std::size_t(field.slot_)]))
        return false;
    row = currentRow();
    return true;
}

bool TDataSet::readStoredNumber(const TField& field, double& value) const {
    const DataSetCore& d = *d_;
    std::uint32_t row = 0;
    if (!d.storedRowOf(field, row))
        return false;
    const int col = field.slot_;
    // Null counts as 0.0 here and the call still succeeds, so this result cannot tell null from
    // zero. Text, blob and Boolean cells are left to the general way.
    if (d.store.kind(col) == CellKind::Double)
        value = d.store.isNull(row, col) ? 0.0 : d.store.real(row, col);
    else if (d.store.kind(col) == CellKind::Bytes || d.store.kind(col) == CellKind::Bool)
        return false;
    else
        value = d.store.isNull(row, col) ? 0.0 : double(d.store.integer(row, col));
    return true;
}

bool TDataSet::readStoredText(const TField& field, QString& value) const {
    const DataSetCore& d = *d_;
    std::uint32_t row = 0;
    if (!isTextType(field.DataType()) || !d.storedRowOf(field, row))
        return false;
    // Null gives an empty text, again with success.
    value = d.store.isNull(row, field.slot_) ? QString() : d.store.text(row, field.slot_);
    return true;
}

void TDataSet::writeValue(const TField& field, const rtl::Variant& value) {
    checkActive();
    DataSetCore& d = *d_;
    const auto slot = std::size_t(field.slot_);
    const auto notEditing = [this] {
        return rtl::Exception(withName(QStringLiteral("Dataset not in edit or insert mode")));
    };
    if (field.Calculated()) {
        // The handler may assign calculated fields without an edit; the value goes into the frame
        // of this run and not into the buffer.
        if (d.calcFrame) {
            (*d.calcFrame->values)[slot] = coerce(*this, field, value);
            return;
        }
        if (!d.editing())
            throw notEditing();
        d.bufferCalc.resize(d.calcFields.size(), rtl::Variant::null());
        d.bufferCalc[slot] = coerce(*this, field, value);
        return;
    }
    // Stored fields are closed to writing during a calculation, even when the record itself is
    // being edited.
    if (d.calcFrame || !d.editing())
        throw notEditing();
    // coerce comes first, so a value that fails conversion or its range leaves the buffer and the
    // modified marks as they were.
    d.buffer[slot] = coerce(*this, field, value);
    // The mark keeps each slot in written once, however often the field is assigned, in the order
    // of the first writes.
    if (!d.modified[slot]) {
        d.modified[slot] = true;
        d.written.push_back(slot);
    }
    // A calculated field may depend on this one, so the next read of any works them all out again.
    d.bufferCalcValid = false;
}

rtl::Variant TDataSet::RecordValue(int recNo, const TField& field) {
    checkActive();
    DataSetCore& d = *d_;
    if (recNo < 1 || recNo > int(d.view().size()))
        throw rtl::Exception(withName(QStringLiteral("Record %1 out of range").arg(recNo)));
    // The record being edited answers with its pending values, so a view repainting it shows what
    // has been typed and not the stored row.
    if (d.state == TDataSetState::dsEdit && recNo == d.cursor + 1)
        return readValue(field);
    // Record numbers count from 1 in the view, so the row is found one place lower. The cursor
    // does not move.
    const std::uint32_t row = d.view()[std::size_t(recNo - 1)];
    if (!field.Calculated())
        return d.storedValue(row, field);
    if (!d.computesFields())
        return rtl::Variant::null();
    return d.calcValuesOf(row, recNo)[std::size_t(field.slot_)];
}

QString TDataSet::RecordDisplayText(int recNo, const TField& field) {
    return displayText(field, RecordValue(recNo, field));
}

int TDataSet::AddObserver(std::function<void(const DataSetChange&)> observer) {
    // Ids only count up and are not given out again, so an old id cannot remove a later observer.
    // Removing an unknown id changes nothing.
    const int id = d_->nextObserverId++;
    d_->observers.emplace_back(id, std::move(observer));
    return id;
}

void TDataSet::RemoveObserver(int id) {
    std::erase_if(d_->observers, [id](const auto& o) { return o.first == id; });
}

std::size_t TDataSet::StorageBytes() const {
    // Capacities are counted, not sizes, so room reserved but not in use is included. The
    // calculated values and the edit buffer are not part of the sum.
    const DataSetCore& d = *d_;
    return d.store.allocatedBytes() +
           (d.natural.capacity() + d.sorted.capacity() + d.filtered.capacity()) *
               sizeof(std::uint32_t);
}

} // namespace data
