/*
 * Implements field definitions, the fields of a data set and the list that owns them. A field
 * holds no value itself: reads ask the data set it points to, some getters trying the stored text
 * or number first and falling back to a variant, and every setter ends in one write call on that
 * data set. The field list refuses empty and duplicate names and keeps each field's index equal to
 * its place in the list.
 */
#include "data/Field.h"

#include "Names.h"
#include "data/DataSet.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"

namespace data {

using detail::sameName;

// Packs the arguments into a definition and leaves the name checks to the other overload.
void TFieldDefs::Add(const QString& name, FieldType type, int size, bool required) {
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    Add(std::move(def));
}

void TFieldDefs::Add(TFieldDef def) {
    if (def.Name.isEmpty())
        throw rtl::Exception(QStringLiteral("Field definition without name"));
    // The check uses sameName through IndexOf, so lookup and uniqueness follow the same rule and a
    // name can match one entry at most.
    if (IndexOf(def.Name) >= 0)
        throw rtl::Exception(QStringLiteral("Duplicate field name '%1'").arg(def.Name));
    items_.push_back(std::move(def));
}

const TFieldDef& TFieldDefs::operator[](int index) const {
    // The sign is tested before the cast below, since -1 as a size_t would become a huge index.
    if (index < 0 || index >= Count())
        throw rtl::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items_[std::size_t(index)];
}

int TFieldDefs::IndexOf(const QString& name) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (sameName(items_[i].Name, name))
            return int(i);
    }
    return -1;
}

TField::TField(TDataSet& dataSet, TFieldDef def, bool persistent)
    : dataSet_(&dataSet)
    , def_(std::move(def))
    , persistent_(persistent) {
    // The type implies the flag. For other types the flag stays as the caller set it.
    if (def_.DataType == FieldType::FixedChar)
        def_.FixedChar = true;
}

QString TField::DisplayLabel() const {
    return def_.DisplayLabel.isEmpty() ? def_.Name : def_.DisplayLabel;
}

rtl::Variant TField::Value() const {
    return dataSet_->readValue(*this);
}

bool TField::IsNull() const {
    // Fetches the whole value, and an empty variant counts as null too.
    return Value().isEmptyOrNull();
}

namespace {

// Fields of these types read as a float (AsFloat) or a date (AsDateTime)
// exactly as their stored number; a currency rounds, a Boolean reads -1.
bool readsAsStoredNumber(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return true;
    default:
        return false;
    }
}

} // namespace

QString TField::AsString() const {
    QString text;
    // The text counts only when the call returns true; otherwise the variant supplies it.
    if (dataSet_->readStoredText(*this, text))
        return text;
    return Value().toString();
}

int TField::AsInteger() const {
    // Only the integer types the int holds: a float rounds, a large one is
    // checked against the range.
    const FieldType t = DataType();
    double stored = 0;
    if ((t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::Word) &&
        dataSet_->readStoredNumber(*this, stored))
        return int(stored);
    const rtl::Variant v = Value();
    // Null reads as 0, so a caller that must tell the two apart has to ask IsNull.
    return v.isEmptyOrNull() ? 0 : v.toInt();
}

std::int64_t TField::AsLargeInt() const {
    // Takes no shortcut through the stored number: that arrives as a double, which is exact only
    // up to 2^53 and would turn 9007199254740993 into 9007199254740992.
    const rtl::Variant v = Value();
    return v.isEmptyOrNull() ? 0 : v.toInt64();
}

double TField::AsFloat() const {
    double stored = 0;
    if (readsAsStoredNumber(DataType()) && dataSet_->readStoredNumber(*this, stored))
        return stored;
    const rtl::Variant v = Value();
    return v.isEmptyOrNull() ? 0.0 : v.toDouble();
}

rtl::TDateTime TField::AsDateTime() const {
    double stored = 0;
    // The test is narrower than in AsFloat: a number field goes through the variant's own
    // conversion to a date.
    if (isDateTimeType(DataType()) && dataSet_->readStoredNumber(*this, stored))
        return rtl::TDateTime(stored);
    const rtl::Variant v = Value();
    return v.isEmptyOrNull() ? rtl::TDateTime() : v.toDateTime();
}

bool TField::AsBoolean() const {
    const rtl::Variant v = Value();
    return !v.isEmptyOrNull() && v.toBool();
}

QString TField::DisplayText() const {
    return displayText(*this, Value());
}

void TField::SetValue(const rtl::Variant& value) {
    // All typed setters and Clear pass through here, so the data set sees each write as a variant.
    dataSet_->writeValue(*this, value);
}

void TField::SetAsString(const QString& value) {
    SetValue(rtl::Variant(value));
}

void TField::SetAsInteger(int value) {
    SetValue(rtl::Variant(value));
}

void TField::SetAsLargeInt(std::int64_t value) {
    SetValue(rtl::Variant(value));
}

void TField::SetAsFloat(double value) {
    SetValue(rtl::Variant(value));
}

void TField::SetAsDateTime(rtl::TDateTime value) {
    SetValue(rtl::Variant(value));
}

void TField::SetAsBoolean(bool value) {
    SetValue(rtl::Variant(value));
}

void TField::Clear() {
    SetValue(rtl::Variant::null());
}

TField& TFields::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw rtl::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *items_[std::size_t(index)];
}

TField* TFields::FindField(const QString& name) const {
    // Linear search in list order. The pointer returned is borrowed, as the list owns the field.
    for (const auto& f : items_) {
        if (sameName(f->FieldName(), name))
            return f.get();
    }
    return nullptr;
}

TField& TFields::FieldByName(const QString& name) const {
    if (TField* f = FindField(name))
        return *f;
    const QString message = QStringLiteral("Field '%1' not found").arg(name);
    // The data set's name leads the message when it has one, as in "Orders: Field 'Qty' not
    // found".
    const QString& owner = owner_->Name();
    throw rtl::Exception(owner.isEmpty() ? message : owner + QStringLiteral(": ") + message);
}

TField& TFields::add(TFieldDef def, bool persistent) {
    if (def.Name.isEmpty())
        throw rtl::Exception(QStringLiteral("Field without name"));
    if (FindField(def.Name))
        throw rtl::Exception(QStringLiteral("Duplicate field name '%1'").arg(def.Name));
    auto field = std::unique_ptr<TField>(new TField(*owner_, std::move(def), persistent));
    // Count is taken before the push, so the first field gets index 0.
    field->index_ = Count();
    items_.push_back(std::move(field));
    // The reference survives later additions, because a growing vector moves the pointers and not
    // the fields.
    return *items_.back();
}

void TFields::removeDynamic() {
    // Destroys the non-persistent fields, so pointers and references to them dangle afterwards.
    std::erase_if(items_, [](const auto& f) { return !f->Persistent(); });
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Closes the gaps in the numbering: when the middle one of 0, 1, 2 goes, the last becomes
        // 1. The slot is reset to -1 as well.
        items_[i]->index_ = int(i);
        items_[i]->slot_ = -1;
    }
}

QString displayText(const TField& field, const rtl::Variant& value) {
    // Tested before the format, so a null shows as empty text and not as a formatted zero.
    if (value.isEmptyOrNull())
        return QString();
    const QString& format = field.DisplayFormat();
    if (!format.isEmpty()) {
        // A format applies to dates and numbers only; a field of another type ignores it and shows
        // its plain text.
        if (isDateTimeType(field.DataType()))
            return rtl::FormatDateTime(format, value.toDateTime());
        if (isFloatType(field.DataType()) || isIntegerType(field.DataType()))
            return rtl::FormatFloat(format, value.toDouble());
    }
    return value.toString();
}

} // namespace data
