#pragma once
// The generic helper unit's query opener: a remote client data set opened
// with parameter values given by position.

#include "data/SClientDataSet.h"
#include "rtl/Variant.h"

#include <vector>

namespace UGnLibre {

/// True when `values` holds at least one value and each is neither empty nor
/// null and equals (as variants) the current value of the data set's parameter
/// at the same position (from 0). An empty list gives false; so does a value
/// past the last parameter.
bool ParametrosIguales(const data::SClientDataSet& ds, const std::vector<rtl::Variant>& values);

/// Opens `ds` with values[i] for its parameter i. When the data set is open
/// and ParametrosIguales holds, it is not reopened. Otherwise it is closed; an
/// empty or null value leaves its parameter's value as it was, any other value
/// is assigned by the parameter's declared type (an undeclared one by the
/// value's own type); then the first input parameter without value refuses the
/// open with rtl::Exception "No se ha asignado el parámetro <n> de la consulta
/// <name>" (n from 1), the data set staying closed. Open data sets with rows
/// end on their first row. A value past the last parameter throws "List index
/// out of bounds"; conversion and server errors pass through.
void AbrirConsulta(data::SClientDataSet& ds, std::vector<rtl::Variant> values);

} // namespace UGnLibre
