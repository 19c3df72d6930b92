/*
 * Turns a command text with named markers into positional form, and its parameters into plain
 * values that a backend can bind. toPositional depends on the text alone and fixes the order of
 * names; bindValues then takes that same list, so value i belongs to position i. The two steps are
 * separate so that a kept statement needs only the second one on its next run.
 */
#include "Binding.h"

#include "data/ParamParser.h"
#include "rtl/Exceptions.h"

namespace appserver {

namespace {

using data::FieldType;
using Kind = BoundValue::Kind;

Kind kindOfVariant(const rtl::Variant& v) {
    if (v.isEmptyOrNull())
        return Kind::Null;
    if (v.type() == rtl::VarType::Boolean)
        return Kind::Boolean;
    if (v.type() == rtl::VarType::Date)
        return Kind::DateTime;
    if (v.type() == rtl::VarType::Blob)
        return Kind::Blob;
    if (v.isIntegral())
        return Kind::Integer;
    if (v.isFloat())
        return Kind::Float;
    return Kind::Text;
}

// The declared type wins over what the variant holds: a number in a parameter declared String is
// bound as text. Only Unknown leaves the switch and falls back to the variant's own type.
Kind kindOfType(FieldType type, const rtl::Variant& value) {
    switch (type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Memo:
        return Kind::Text;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
        return Kind::Integer;
    case FieldType::Float:
    case FieldType::Currency:
        return Kind::Float;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return Kind::DateTime;
    case FieldType::Boolean:
        return Kind::Boolean;
    case FieldType::Blob:
        return Kind::Blob;
    case FieldType::Unknown:
        break;
    }
    return kindOfVariant(value);
}

BoundValue boundValue(const data::TParam& param) {
    const rtl::Variant& v = param.Value();
    BoundValue out;
    // A null or empty value is bound as null whatever type the parameter declares, so the
    // conversions below never see one.
    if (v.isEmptyOrNull())
        return out;
    out.kind = kindOfType(param.DataType(), v);
    switch (out.kind) {
    case Kind::Null:
        break;
    case Kind::Integer:
        out.integer = v.toInt64();
        break;
    case Kind::Boolean:
        out.integer = v.toBool() ? 1 : 0;
        break;
    case Kind::Float:
        out.number = v.toDouble();
        break;
    case Kind::DateTime: {
        rtl::TDateTime dt = v.toDateTime();
        // A parameter declared Date loses its time of day, so 45000.75 is bound as 45000 and can
        // equal a stored date.
        if (param.DataType() == FieldType::Date)
            dt = dt.datePart();
        out.number = dt.value();
        break;
    }
    case Kind::Text:
        out.bytes = v.toString().toUtf8();
        break;
    case Kind::Blob:
        out.bytes = v.toBytes();
        break;
    }
    return out;
}

} // namespace

PositionalStatement toPositional(const QString& commandText, QString (*marker)(int index)) {
    PositionalStatement out;
    // Names differing only in case are one parameter: in "a = :X AND b = :Y AND c = :x" the list
    // becomes X, Y, and both spellings of X take index 0.
    for (const auto& occurrence : data::findParams(commandText)) {
        if (!out.names.contains(occurrence.name, Qt::CaseInsensitive))
            out.names << occurrence.name;
    }
    out.text = data::replaceParams(commandText, out.names, marker);
    return out;
}

std::vector<BoundValue> bindValues(const QStringList& names, const data::TParams& params) {
    std::vector<BoundValue> values;
    values.reserve(std::size_t(names.size()));
    for (const QString& name : names) {
        const data::TParam* param = params.FindParam(name);
        if (!param)
            throw rtl::Exception(
                QStringLiteral("La consulta usa el parámetro %1, que no está definido").arg(name));
        values.push_back(boundValue(*param));
    }
    return values;
}

} // namespace appserver
