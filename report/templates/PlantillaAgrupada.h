#pragma once
// The four grouped print templates, one definition with four keys: the
// amounts of a cost centre, position, position level or related position per
// page, under a framed key title, by concept type, with a net line per key.

#include "report/agrupamientos/Agrupamientos.h"
#include "report/templates/Plantilla.h"

namespace Plantillas {

class TPlantillaAgrupada : public TPlantilla {
public:
    /// The template of a key grouping (one with a Clave; any other is
    /// refused with rtl::Exception), which must outlive it. `datos` must
    /// carry the grouping's alias, `empresa` the alias QryEmpre; neither
    /// link is owned.
    TPlantillaAgrupada(const Agrupamientos::TAgrupamiento& agrupamiento, TDataSetLink& datos,
                       TDataSetLink& empresa);

protected:
    /// Key group header: the month sums of the key start from zero.
    void GroupHeader1OnBeforePrint() override;

private:
    void AgregarEncabezadoClave();
    void AgregarPiePagina();

    const Agrupamientos::TClave& clave_;
};

} // namespace Plantillas
