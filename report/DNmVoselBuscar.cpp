// The data module's one-value lookup on the parameter form's scratch data set.
#include "report/DNmVosel.h"
#include "report/UNmVosel.h"
#include "rtl/Exceptions.h"

namespace DNmVosel {

// Runs pStSQL on the form's shared QryTemporal and returns the first column of the first row, or
// null when no row comes back; whatever that data set held before is replaced.
void TDtmNmVosel::Buscar(const QString& pStSQL, const std::vector<rtl::Variant>& pArValores,
                         rtl::Variant& pVaResultado) {
    if (!UNmVosel::FrmNmVosel)
        throw rtl::Exception(
            QStringLiteral("Buscar necesita la forma de parámetros, que aún no existe"));
    data::SClientDataSet& temporal = *UNmVosel::FrmNmVosel->QryTemporal;
    temporal.Close();
    temporal.SetCommandText(pStSQL);
    // Values go in by position, so pArValores must follow the parameters' order.
    for (std::size_t i = 0; i < pArValores.size(); ++i)
        temporal.Params()[int(i)].SetValue(pArValores[i]);
    temporal.Open();
    pVaResultado = temporal.IsEmpty() ? rtl::Variant::null() : temporal.Fields()[0].Value();
}

} // namespace DNmVosel
