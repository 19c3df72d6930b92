/*
 * Holds the named parameters of a command with their values and types. A parameter takes its type
 * from the typed setter used last, or from a value given while the type is still unknown. The list
 * owns each parameter through a separate allocation, and rebuilding it from a new command text
 * keeps the parameters whose names still occur there.
 */
#include "data/Params.h"

#include "Names.h"
#include "data/ParamParser.h"
#include "rtl/Exceptions.h"

#include <algorithm>
#include <utility>

namespace data {

namespace {

FieldType typeOfVariant(const rtl::Variant& v) {
    using rtl::VarType;
    switch (v.type()) {
    case VarType::SmallInt:
    case VarType::ShortInt:
    case VarType::Byte:
        return FieldType::SmallInt;
    case VarType::Word:
        return FieldType::Word;
    case VarType::Integer:
    case VarType::LongWord:
        return FieldType::Integer;
    case VarType::Int64:
    case VarType::UInt64:
        return FieldType::LargeInt;
    case VarType::Single:
    case VarType::Double:
        return FieldType::Float;
    case VarType::Currency:
        return FieldType::Currency;
    case VarType::Date:
        return FieldType::DateTime;
    case VarType::Boolean:
        return FieldType::Boolean;
    case VarType::Blob:
        return FieldType::Blob;
    case VarType::OleStr:
    case VarType::StrArg:
    case VarType::UStrArg:
    case VarType::String:
    case VarType::UString:
        return FieldType::String;
    // A null tells nothing about the type, so the parameter stays Unknown and a later value can
    // still settle it.
    case VarType::Empty:
    case VarType::Null:
        break;
    }
    return FieldType::Unknown;
}

} // namespace

TParam::TParam(QString name, FieldType dataType, ParamType kind)
    : name_(std::move(name))
    , dataType_(dataType)
    , kind_(kind) {}

void TParam::SetValue(const rtl::Variant& value) {
    value_ = value.isEmpty() ? rtl::Variant::null() : value;
    // A type already known is kept whatever the value holds: a string given to an Integer
    // parameter leaves it Integer.
    if (dataType_ == FieldType::Unknown)
        dataType_ = typeOfVariant(value_);
}

void TParam::SetAsString(const QString& v) {
    dataType_ = FieldType::String;
    value_ = rtl::Variant(v);
}

void TParam::SetAsSmallInt(int v) {
    dataType_ = FieldType::SmallInt;
    value_ = rtl::Variant::fromSmallInt(std::int16_t(v));
}

void TParam::SetAsInteger(int v) {
    dataType_ = FieldType::Integer;
    value_ = rtl::Variant(v);
}

void TParam::SetAsFloat(double v) {
    dataType_ = FieldType::Float;
    value_ = rtl::Variant(v);
}

void TParam::SetAsDate(rtl::TDateTime v) {
    dataType_ = FieldType::Date;
    value_ = rtl::Variant(v.datePart());
}

void TParam::SetAsDateTime(rtl::TDateTime v) {
    dataType_ = FieldType::DateTime;
    value_ = rtl::Variant(v);
}

void TParam::SetAsBoolean(bool v) {
    dataType_ = FieldType::Boolean;
    value_ = rtl::Variant(v);
}

TParams::TParams(const TParams& other) {
    *this = other;
}

// Copies the parameters themselves, so that a change in one list does not show in the other.
// Pointers and references into the old items are invalid afterwards.
TParams& TParams::operator=(const TParams& other) {
    // Without this test a self-assignment would clear the very items it is about to copy.
    if (this == &other)
        return *this;
    items_.clear();
    items_.reserve(other.items_.size());
    for (const auto& p : other.items_)
        items_.push_back(std::make_unique<TParam>(*p));
    return *this;
}

TParam& TParams::operator[](int index) {
    if (index < 0 || index >= Count())
        throw rtl::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *items_[std::size_t(index)];
}

const TParam& TParams::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw rtl::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *items_[std::size_t(index)];
}

// Returns the first match, which matters because CreateParam can add a name that is already in the
// list.
int TParams::IndexOf(const QString& name) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (detail::sameName(items_[i]->Name(), name))
            return int(i);
    }
    return -1;
}

TParam* TParams::FindParam(const QString& name) {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : items_[std::size_t(i)].get();
}

const TParam* TParams::FindParam(const QString& name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : items_[std::size_t(i)].get();
}

TParam& TParams::ParamByName(const QString& name) {
    if (TParam* p = FindParam(name))
        return *p;
    throw rtl::Exception(QStringLiteral("Parameter '%1' not found").arg(name));
}

const TParam& TParams::ParamByName(const QString& name) const {
    if (const TParam* p = FindParam(name))
        return *p;
    throw rtl::Exception(QStringLiteral("Parameter '%1' not found").arg(name));
}

// Appends without looking for an existing parameter of that name. The reference outlives later
// additions, since a growing vector moves only the pointers.
TParam& TParams::CreateParam(const QString& name, FieldType dataType, ParamType kind) {
    items_.push_back(std::make_unique<TParam>(name, dataType, kind));
    return *items_.back();
}

// Rebuilds the list in the order in which names first occur in the text. With parameters A and B,
// the text ':b :c :B' leaves B with its old value and type, then a new c; A is destroyed, and
// pointers to it dangle.
void TParams::ParseSQL(const QString& commandText) {
    std::vector<std::unique_ptr<TParam>> rebuilt;
    for (const ParamOccurrence& o : findParams(commandText)) {
        // Looked up in the rebuilt list, because an earlier occurrence has already taken its
        // parameter out of items_.
        const bool seen = std::any_of(rebuilt.begin(), rebuilt.end(), [&](const auto& p) {
            return detail::sameName(p->Name(), o.name);
        });
        if (seen)
            continue;
        const int old = IndexOf(o.name);
        if (old >= 0) {
            rebuilt.push_back(std::move(items_[std::size_t(old)]));
            // The emptied slot must go at once: IndexOf dereferences each pointer it passes, and
            // the next name searches items_ again.
            items_.erase(items_.begin() + old);
        } else {
            rebuilt.push_back(
                std::make_unique<TParam>(o.name, FieldType::Unknown, ParamType::Unknown));
        }
    }
    items_ = std::move(rebuilt);
}

} // namespace data
