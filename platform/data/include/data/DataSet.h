#pragma once
// TDataSet: the records of a query or an in-memory table behind a cursor, with
// fields, navigation, editing of the in-memory copy, filter, search and the
// events the report binds.

#include "data/Field.h"

#include <QFlags>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace data {

namespace detail {
struct DataSetCore;
class RecordStore;
} // namespace detail

enum class TDataSetState : std::uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

enum TLocateOption : unsigned { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum TFilterOption : unsigned { foCaseInsensitive = 0x1 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFilterOptions)

/// What changed in a data set, for views over it (a grid model). Resets and
/// single-row insertions and removals come in pairs, the first before the
/// change and the second after it; recNo counts from 1 in the records as they
/// are before (AboutTo...) or after (Inserted, Removed, Updated, Scrolled) the
/// change, and is 0 for resets and when no record is current.
struct DataSetChange {
    enum Kind : std::uint8_t {
        AboutToReset, // open, close, empty, new filter or order: everything may differ
        Reset,
        AboutToInsert,
        Inserted,
        AboutToRemove,
        Removed,
        Updated,  // values of record recNo changed
        Scrolled, // the cursor now stands on record recNo
    };
    Kind kind;
    int recNo;
};

class TDataSet {
public:
    using Event = std::function<void(TDataSet&)>;

    explicit TDataSet(QString name = {});
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    /// Component name; error messages begin with it.
    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }

    // --- Life cycle -------------------------------------------------------
    /// Runs BeforeOpen (an exception there leaves the data set closed and goes
    /// on to the caller), builds the fields and records, moves to the first
    /// record, then runs AfterOpen. A failure while opening leaves the data set
    /// closed. Opening an open data set does nothing.
    void Open();
    /// Drops the records (and the fields Open made), then runs AfterClose.
    /// Closing a closed data set does nothing, runs no event.
    void Close();
    bool Active() const;
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const;

    // --- Navigation (in the current order, filter applied) ----------------
    // Moving posts a pending edit first. On an empty data set Bof and Eof are
    // both true; a closed data set reports Bof, Eof and IsEmpty as true.
    void First();
    void Last();
    /// At the last record sets Eof and stays.
    void Next();
    /// At the first record sets Bof and stays.
    void Prior();
    bool Bof() const;
    bool Eof() const;
    /// Position of the current record from 1; 0 when there is none. Inside
    /// OnCalcFields, the record being computed (0 when it is not among the
    /// visible records); while inserting, the record the insertion started on.
    int RecNo() const;
    /// Moves to that position, clamped to the records there are.
    void SetRecNo(int recNo);
    /// Records visible through the filter. Throws on a closed data set.
    int RecordCount() const;
    bool IsEmpty() const;

    // --- Fields -----------------------------------------------------------
    /// Definitions of the stored fields: what an in-memory data set is created
    /// from, and what a remote one found in its last result.
    TFieldDefs& FieldDefs();
    const TFieldDefs& FieldDefs() const;
    TFields& Fields() const;
    int FieldCount() const { return Fields().Count(); }
    /// Letter case ignored; throws rtl::Exception "<name>: Field 'X' not found".
    TField& FieldByName(const QString& name) const { return Fields().FieldByName(name); }
    /// Letter case ignored; nullptr when absent.
    TField* FindField(const QString& name) const { return Fields().FindField(name); }
    /// Declares a persistent field, after the ones declared before. Only while
    /// closed; the name must be new (letter case ignored). The field lives as
    /// long as the data set.
    TField& AddField(const TFieldDef& def);

    // --- Editing of the in-memory records ---------------------------------
    /// Starts a new record at the end (Append) or before the current record
    /// (Insert); OnNewRecord runs with the new record active. With a current
    /// index the record takes its place by key at Post. It joins the records
    /// only at Post (RecordCount does not count it before).
    void Append();
    void Insert();
    /// Edits the current record; throws on an empty data set.
    void Edit();
    /// Stores the record edited or inserted and makes it current. A required
    /// field that is null refuses the post ("Field 'X' must have a value") and
    /// leaves the edit pending. A record the filter does not accept leaves
    /// the visible records.
    void Post();
    /// Drops a pending edit or insertion; nothing when browsing.
    virtual void Cancel();
    /// Removes the current record; the next one (or the new last) becomes current.
    void Delete();

    // --- Filter and search -------------------------------------------------
    /// Filter text: comparisons = <> < > <= >= between fields (by name, or in
    /// [brackets]), numbers and quoted strings ('it''s'), joined with AND, OR,
    /// NOT and parentheses. Text compares case-sensitively (unless
    /// foCaseInsensitive) and without trailing blanks; a null value satisfies
    /// no comparison. Applied while Filtered is true. A text that does not
    /// parse, an unknown field or a comparison of text with a number throws
    /// when the filter is applied, and the filter is then switched off.
    /// Applying a filter moves to the first record it accepts.
    const QString& Filter() const;
    void SetFilter(const QString& filter);
    bool Filtered() const;
    void SetFiltered(bool filtered);
    TFilterOptions FilterOptions() const;
    void SetFilterOptions(TFilterOptions options);

    /// Moves to the first visible record whose fields ("A;B;C") hold the values,
    /// one per field, and returns true; returns false and stays otherwise.
    /// Whole values match exactly: numbers by value, dates by their day count,
    /// text case-sensitively (unless loCaseInsensitive) and without trailing
    /// blanks, or as a prefix with loPartialKey; a null value finds a null
    /// field. With a current index that begins with some of the fields the
    /// search narrows by key before it scans.
    bool Locate(const QString& keyFields, const std::vector<rtl::Variant>& keyValues,
                TLocateOptions options = {});

    // --- Views --------------------------------------------------------------
    /// The value of `field` in record recNo (from 1) without moving the
    /// cursor: the grid's way to read the rows it paints. The record being
    /// edited reads with its pending values. A calculated field is computed by
    /// OnCalcFields when that record has no computed values yet; while the
    /// handler runs, the data set's fields read that record and RecNo reports
    /// it, and afterwards the cursor is where it was. Exceptions of
    /// OnCalcFields go to the caller. Throws for a recNo outside the records.
    rtl::Variant RecordValue(int recNo, const TField& field);
    /// As RecordValue, formatted as TField::DisplayText formats.
    QString RecordDisplayText(int recNo, const TField& field);
    /// Registers a function told of every change (see DataSetChange); returns
    /// an id for RemoveObserver. Observers must not throw; they may read the
    /// data set but not change it.
    int AddObserver(std::function<void(const DataSetChange&)> observer);
    void RemoveObserver(int id);

    /// Memory held by the records (bytes), allocated capacity included.
    std::size_t StorageBytes() const;

    // --- Events -------------------------------------------------------------
    Event BeforeOpen;
    Event AfterOpen;
    Event AfterClose;
    /// Computes the calculated fields of the active record. Runs for each
    /// record the cursor arrives at (First, Next, Locate, Post, ...) and for
    /// each record a view reads through RecordValue that has none computed.
    Event OnCalcFields;
    /// Gives a new record (Append, Insert) its initial values.
    Event OnNewRecord;

protected:
    /// Makes the fields (when there are no persistent ones) and fills the
    /// records through store(). Runs inside Open, after BeforeOpen.
    virtual void InternalOpen() = 0;
    /// Cleans up what InternalOpen set up; runs inside Close.
    virtual void InternalClose() {}

    /// Adds a field that lives until Close. Only inside InternalOpen.
    TField& addDynamicField(TFieldDef def);
    /// Gives each stored field a column and empties the records; call once the
    /// fields are complete, inside InternalOpen.
    void bindStore();
    detail::RecordStore& store();
    /// Field names of the current order, each optionally descending and
    /// case-insensitive; an empty list is the order of insertion. Applied at
    /// once when open, else at Open. Unknown or calculated fields throw.
    void setOrder(const QStringList& fields, const QStringList& descendingFields,
                  const QStringList& caseInsensitiveFields);
    /// The message with the component name before it ("QryPreno: ...").
    QString withName(const QString& message) const;
    /// Throws the closed-data-set error when not open.
    void checkActive() const;
    /// Store column of a stored field (after bindStore); -1 for a calculated one.
    int storeColumnOf(const TField& field) const;
    /// Removes every record; the data set stays open.
    void emptyRecords();

private:
    friend class TField;
    rtl::Variant readValue(const TField& field) const;
    /// The current record's stored value of a field, without a variant, when
    /// it is plainly there: a stored field of a record under the cursor,
    /// browsing or in an edit that has not written it. Null reads as 0 and as
    /// an empty text. False in every other case, where readValue answers.
    bool readStoredNumber(const TField& field, double& value) const;
    bool readStoredText(const TField& field, QString& value) const;
    void writeValue(const TField& field, const rtl::Variant& value);
    void checkBrowse();
    void moveTo(int position, bool bof, bool eof);
    /// After a record left the visible ones at position `pos` (from 0): the
    /// record now there, or the new last, becomes current.
    void standAt(std::size_t pos);
    void startInsert(bool append);
    void postInsert();
    void postEdit();
    /// Applies a change of order or filter: `change` rebuilds the records
    /// visible; the cursor then stands on the record it stood on (keepRecord)
    /// or on the first one.
    void refresh(bool keepRecord, const std::function<void()>& change);
    /// Leaves the closed state: no records, no fields made by the open.
    void discardOpenState();

    QString name_;
    std::unique_ptr<detail::DataSetCore> d_;
};

} // namespace data
