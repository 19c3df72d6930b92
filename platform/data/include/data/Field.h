#pragma once
// Fields of a data set: the declaration a field is made from (TFieldDef), the
// field itself (TField: typed access to the value of the data set's active
// record) and the data set's ordered list of them (TFields).

#include "data/FieldType.h"
#include "rtl/DateTime.h"
#include "rtl/Variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace data {

class TDataSet;
namespace detail {
struct DataSetCore;
}

/// Declaration of a field: what is stored (name, type, size, required) and how
/// controls show it (label, visibility, display format). Used both as a field
/// definition of a data set and to declare a persistent field.
struct TFieldDef {
    QString Name;
    FieldType DataType = FieldType::Unknown;
    int Size = 0;            ///< text: maximum characters, longer values are cut; 0: no limit
    bool Required = false;   ///< Post refuses a record while the field is null
    QString DisplayLabel;    ///< caption in controls; empty: the name
    bool Visible = true;     ///< shown by grids
    bool FixedChar = false;  ///< fixed-width text column (FieldType::FixedChar implies it)
    bool Calculated = false; ///< not stored: OnCalcFields computes it for each record
    QString DisplayFormat;   ///< FormatFloat or FormatDateTime picture of DisplayText
};

/// The field definitions of a data set, in order. Names are unique, letter case
/// ignored.
class TFieldDefs {
public:
    /// Throws rtl::Exception when the name is empty or already defined.
    void Add(const QString& name, FieldType type, int size = 0, bool required = false);
    void Add(TFieldDef def);
    int Count() const { return int(items_.size()); }
    /// Valid until the list changes.
    const TFieldDef& operator[](int index) const;
    /// Index of the definition of that name, letter case ignored; -1 when absent.
    int IndexOf(const QString& name) const;
    void Clear() { items_.clear(); }

private:
    std::vector<TFieldDef> items_;
};

/// One field of a data set. Reads give the value of the data set's active
/// record: the current record, the record being edited, or the record whose
/// calculated fields are being computed. A null value reads as "", 0, 0.0,
/// false and a zero date; Value() tells null apart. Writes need the data set
/// in edit or insert state (calculated fields also inside OnCalcFields) and
/// convert the value to the field's type: text is cut to Size, a number out of
/// a 16- or 32-bit field's range and a text that is no number throw.
class TField {
public:
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const QString& FieldName() const { return def_.Name; }
    FieldType DataType() const { return def_.DataType; }
    int Size() const { return def_.Size; }
    bool Required() const { return def_.Required; }
    /// The label, or the field name when none was given.
    QString DisplayLabel() const;
    void SetDisplayLabel(const QString& label) { def_.DisplayLabel = label; }
    bool Visible() const { return def_.Visible; }
    void SetVisible(bool visible) { def_.Visible = visible; }
    bool FixedChar() const { return def_.FixedChar || def_.DataType == FieldType::FixedChar; }
    bool Calculated() const { return def_.Calculated; }
    const QString& DisplayFormat() const { return def_.DisplayFormat; }
    void SetDisplayFormat(const QString& format) { def_.DisplayFormat = format; }
    /// A persistent field was declared by the data set's owner and outlives
    /// Close; the others are made by Open and destroyed by Close.
    bool Persistent() const { return persistent_; }
    /// Position in the data set's Fields, from 0.
    int Index() const { return index_; }
    TDataSet& DataSet() const { return *dataSet_; }

    bool IsNull() const;
    /// Null: Variant::null(). Integers, floats, dates, text (UString) and
    /// blobs by the field's type.
    rtl::Variant Value() const;
    rtl::Variant AsVariant() const { return Value(); }
    QString AsString() const;
    int AsInteger() const;
    std::int64_t AsLargeInt() const;
    double AsFloat() const;
    rtl::TDateTime AsDateTime() const;
    bool AsBoolean() const;
    /// The text a grid shows: DisplayFormat applied to numbers and dates,
    /// otherwise AsString; "" for null.
    QString DisplayText() const;

    void SetValue(const rtl::Variant& value);
    void SetAsVariant(const rtl::Variant& value) { SetValue(value); }
    void SetAsString(const QString& value);
    void SetAsInteger(int value);
    void SetAsLargeInt(std::int64_t value);
    void SetAsFloat(double value);
    void SetAsDateTime(rtl::TDateTime value);
    void SetAsBoolean(bool value);
    /// Sets the value to null.
    void Clear();

private:
    friend class TDataSet;
    friend class TFields;
    friend struct detail::DataSetCore;
    TField(TDataSet& dataSet, TFieldDef def, bool persistent);

    TDataSet* dataSet_;
    TFieldDef def_;
    bool persistent_;
    int index_ = -1;
    int slot_ = -1; // store column of a data field, calculated value of a calculated one
};

/// The fields of a data set, in order; owned by the data set.
class TFields {
public:
    int Count() const { return int(items_.size()); }
    TField& operator[](int index) const;
    /// Letter case ignored; nullptr when absent.
    TField* FindField(const QString& name) const;
    /// As FindField; throws rtl::Exception "<data set>: Field 'NAME' not found".
    TField& FieldByName(const QString& name) const;

private:
    friend class TDataSet;
    friend struct detail::DataSetCore;
    explicit TFields(TDataSet& owner)
        : owner_(&owner) {}
    TField& add(TFieldDef def, bool persistent);
    void removeDynamic();

    TDataSet* owner_;
    std::vector<std::unique_ptr<TField>> items_;
};

/// Text of a value for display: DisplayFormat applied to numbers and dates,
/// the value's own text otherwise; "" for null.
QString displayText(const TField& field, const rtl::Variant& value);

} // namespace data
