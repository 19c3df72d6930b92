#pragma once
// Query parameters: TParams, parsed from the ":NAME" occurrences of a command
// text, reachable by name (letter case ignored) and by position.

#include "data/FieldType.h"
#include "rtl/Variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace data {

enum class ParamType : std::uint8_t { Unknown, Input, Output, InputOutput, Result };

class TParam {
public:
    explicit TParam(QString name, FieldType dataType = FieldType::Unknown,
                    ParamType kind = ParamType::Input);

    const QString& Name() const { return name_; }
    FieldType DataType() const { return dataType_; }
    void SetDataType(FieldType type) { dataType_ = type; }
    ParamType Kind() const { return kind_; }
    void SetKind(ParamType kind) { kind_ = kind; }

    /// The value; Null until assigned (and after Clear).
    const rtl::Variant& Value() const { return value_; }
    /// Assigns a variant; an undeclared parameter takes the variant's type.
    void SetValue(const rtl::Variant& value);
    bool IsNull() const { return value_.isEmptyOrNull(); }
    void Clear() { value_ = rtl::Variant::null(); }

    // Typed assignment, each also setting the data type, as the framework does.
    void SetAsString(const QString& v);
    void SetAsSmallInt(int v);
    void SetAsInteger(int v);
    void SetAsFloat(double v);
    void SetAsDate(rtl::TDateTime v);
    void SetAsDateTime(rtl::TDateTime v);
    void SetAsBoolean(bool v);

    QString AsString() const { return value_.toString(); }
    int AsInteger() const { return value_.toInt(); }
    double AsFloat() const { return value_.toDouble(); }
    rtl::TDateTime AsDateTime() const { return value_.toDateTime(); }

private:
    QString name_;
    FieldType dataType_;
    ParamType kind_;
    rtl::Variant value_ = rtl::Variant::null();
};

class TParams {
public:
    TParams() = default;
    TParams(const TParams& other);
    TParams& operator=(const TParams& other);
    TParams(TParams&&) noexcept = default;
    TParams& operator=(TParams&&) noexcept = default;

    int Count() const { return int(items_.size()); }
    /// Throws rtl::Exception "List index out of bounds (i)" outside 0..Count()-1.
    TParam& operator[](int index);
    const TParam& operator[](int index) const;

    /// The parameter of that name, letter case ignored; nullptr when absent.
    TParam* FindParam(const QString& name);
    const TParam* FindParam(const QString& name) const;
    /// As FindParam; throws rtl::Exception "Parameter 'NAME' not found" when absent.
    TParam& ParamByName(const QString& name);
    const TParam& ParamByName(const QString& name) const;
    /// Index of the parameter of that name, letter case ignored; -1 when absent.
    int IndexOf(const QString& name) const;

    TParam& CreateParam(const QString& name, FieldType dataType = FieldType::Unknown,
                        ParamType kind = ParamType::Input);
    void Clear() { items_.clear(); }

    /// Rebuilds the list from the names a command text holds, in order of first
    /// occurrence, one entry per distinct name. A parameter already in the list
    /// under the same name keeps its data type, kind and value; new ones are
    /// undeclared (type and kind Unknown) without value.
    void ParseSQL(const QString& commandText);

private:
    std::vector<std::unique_ptr<TParam>> items_;
};

} // namespace data
