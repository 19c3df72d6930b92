/*
 * Opens a dataset with the given parameter values, keeping the rows it already holds when it is
 * open and the values match. Otherwise it closes the dataset, assigns the parameters, checks that
 * no input parameter is null and opens it again. Values pair with parameters by position. Each is
 * converted by the parameter's declared type, or by the variant's own type when the declared one
 * has no case here.
 */
#include "shared/AbrirConsulta.h"

#include "rtl/Exceptions.h"
#include "rtl/Format.h"

using data::FieldType;
using rtl::VarType;

namespace {

// The variant's own type decides for a parameter of any other declared type.
void assignByVariantType(data::TParam& p, const rtl::Variant& v) {
    switch (v.type()) {
    case VarType::SmallInt:
        p.SetAsSmallInt(v.toInt());
        return;
    case VarType::Integer:
    case VarType::ShortInt:
    case VarType::Byte:
    case VarType::Word:
    case VarType::LongWord:
    case VarType::UInt64:
        p.SetAsInteger(v.toInt());
        return;
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
        p.SetAsFloat(v.toDouble());
        return;
    case VarType::Date:
        p.SetAsDateTime(v.toDateTime());
        return;
    case VarType::OleStr:
    case VarType::StrArg:
    case VarType::UStrArg:
    case VarType::String:
    case VarType::UString:
        p.SetAsString(v.toString());
        return;
    default:
        p.SetValue(v);
        return;
    }
}

void assign(data::TParam& p, const rtl::Variant& v) {
    // The declared type wins over the variant's: an integer 7 for a String parameter is set as
    // text.
    switch (p.DataType()) {
    case FieldType::String:
        p.SetAsString(v.toString());
        return;
    case FieldType::SmallInt:
        p.SetAsSmallInt(v.toInt());
        return;
    case FieldType::Integer:
    case FieldType::Word:
        p.SetAsInteger(v.toInt());
        return;
    case FieldType::Float:
    case FieldType::Currency:
        p.SetAsFloat(v.toDouble());
        return;
    case FieldType::Date:
        p.SetAsDate(v.toDateTime());
        return;
    case FieldType::DateTime:
        p.SetAsDateTime(v.toDateTime());
        return;
    default:
        assignByVariantType(p, v);
        return;
    }
}

} // namespace

namespace UGnLibre {

// True only if at least one value is given and every value is non-null and equals its parameter.
// An empty list gives false, so a query without values is reopened on each call. Parameters past
// the last value aren't compared.
bool ParametrosIguales(const data::SClientDataSet& ds, const std::vector<rtl::Variant>& values) {
    if (values.empty())
        return false;
    const data::TParams& params = ds.Params();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const rtl::Variant& v = values[i];
        if (v.isEmptyOrNull() || int(i) >= params.Count() || !(v == params[int(i)].Value()))
            return false;
    }
    return true;
}

void AbrirConsulta(data::SClientDataSet& ds, std::vector<rtl::Variant> values) {
    if (!(ds.Active() && ParametrosIguales(ds, values))) {
        ds.Close();
        data::TParams& params = ds.Params();
        for (std::size_t i = 0; i < values.size(); ++i) {
            // A null value leaves its parameter as it was, so one set earlier still passes the
            // check below.
            if (!values[i].isEmptyOrNull())
                assign(params[int(i)], values[i]);
        }
        // Throwing here leaves the dataset closed, with the values above already assigned.
        for (int i = 0; i < params.Count(); ++i) {
            if (params[i].Kind() == data::ParamType::Input && params[i].IsNull())
                throw rtl::Exception(rtl::Format(
                    QStringLiteral("No se ha asignado el parámetro %d de la consulta %s"),
                    {i + 1, ds.Name()}));
        }
        ds.Open();
    }
    // Runs even when nothing was reopened, so the caller starts at the first row either way.
    if (ds.Active() && !ds.IsEmpty())
        ds.First();
}

} // namespace UGnLibre
