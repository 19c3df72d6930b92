/*
 * Creates the data-set links and the five templates over them, and finds a template by its
 * grouping index. A template holds references to its own link and to the company link, which the
 * five share, so the links are made first.
 */
#include "report/templates/PlantillasReporte.h"

namespace Plantillas {

namespace {

// Stores the link in the caller's member before the template is made, because the template refers
// to that object and does not own it. The handler is copied into the template.
std::unique_ptr<TPlantillaAgrupada> agrupada(TAgrupamiento agrupamiento,
                                             std::unique_ptr<TDataSetLink>& link,
                                             data::TDataSet& dataSet, TDataSetLink& empresa,
                                             const TGetValueEvent& onGetValue) {
    const TClaveAgrupada& clave = ClaveAgrupada(agrupamiento);
    link = CrearEnlace(clave, dataSet);
    auto plantilla = std::make_unique<TPlantillaAgrupada>(clave, *link, empresa);
    plantilla->OnGetValue = onGetValue;
    return plantilla;
}

} // namespace

// The members are declared with the links before the templates, so on destruction the templates go
// first and do not outlive the links they refer to.
TPlantillasReporte::TPlantillasReporte(data::TDataSet& CdsRptEstandar, data::TDataSet& CdsAgrCcos,
                                       data::TDataSet& CdsAgrCarg, data::TDataSet& CdsAgrNcar,
                                       data::TDataSet& CdsAgrCrel, data::TDataSet* CdsGnEmpre,
                                       const TGetValueEvent& OnGetValue)
    : frxDBDtsEstandar(CrearEnlaceEstandar(CdsRptEstandar))
    , frxDBDtsGnEmpre(CrearEnlaceEmpresa(CdsGnEmpre)) {
    frxRptEstandar = std::make_unique<TPlantillaEstandar>(*frxDBDtsEstandar, *frxDBDtsGnEmpre);
    frxRptEstandar->OnGetValue = OnGetValue;
    frxRptAgrCcos = agrupada(TAgrupamiento::CentroCostos, frxDBDtsAgrCcos, CdsAgrCcos,
                             *frxDBDtsGnEmpre, OnGetValue);
    frxRptAgrCarg =
        agrupada(TAgrupamiento::Cargo, frxDBDtsAgrCarg, CdsAgrCarg, *frxDBDtsGnEmpre, OnGetValue);
    frxRptAgrNcar = agrupada(TAgrupamiento::NivelCargo, frxDBDtsAgrNcar, CdsAgrNcar,
                             *frxDBDtsGnEmpre, OnGetValue);
    frxRptAgrCrel = agrupada(TAgrupamiento::CargoRelacionado, frxDBDtsAgrCrel, CdsAgrCrel,
                             *frxDBDtsGnEmpre, OnGetValue);
}

// Indexes 1 to 4 match the values of TAgrupamiento, and 0 is the standard template, which has no
// enumerator. The object keeps ownership of what it returns.
TPlantilla* TPlantillasReporte::Plantilla(int pSmRptAgr) {
    switch (pSmRptAgr) {
    case 0:
        return frxRptEstandar.get();
    case 1:
        return frxRptAgrCcos.get();
    case 2:
        return frxRptAgrCarg.get();
    case 3:
        return frxRptAgrNcar.get();
    case 4:
        return frxRptAgrCrel.get();
    default:
        return nullptr;
    }
}

} // namespace Plantillas
