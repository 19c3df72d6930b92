#pragma once
// The data module's five print templates and six data-set links in one
// object: the templates by grouping index, each linked to its client data
// set and to the company data set, all asking one get-value handler.

#include "report/templates/PlantillaAgrupada.h"
#include "report/templates/PlantillaEstandar.h"

#include <memory>

namespace Plantillas {

class TPlantillasReporte {
public:
    /// The client data sets are not owned and must outlive this object. The
    /// company data set belongs to the parameter form, which is made after
    /// the data module: it may be null here and bound later through
    /// frxDBDtsGnEmpre->SetDataSet.
    TPlantillasReporte(data::TDataSet& CdsRptEstandar, data::TDataSet& CdsAgrCcos,
                       data::TDataSet& CdsAgrCarg, data::TDataSet& CdsAgrNcar,
                       data::TDataSet& CdsAgrCrel, data::TDataSet* CdsGnEmpre,
                       const TGetValueEvent& OnGetValue);

    /// The template of a grouping index (0 "Estándar" to 4 "Cargo
    /// Relacionado"); nullptr for any other index.
    TPlantilla* Plantilla(int pSmRptAgr);

    std::unique_ptr<TDataSetLink> frxDBDtsEstandar;
    std::unique_ptr<TDataSetLink> frxDBDtsAgrCcos;
    std::unique_ptr<TDataSetLink> frxDBDtsAgrCarg;
    std::unique_ptr<TDataSetLink> frxDBDtsAgrNcar;
    std::unique_ptr<TDataSetLink> frxDBDtsAgrCrel;
    std::unique_ptr<TDataSetLink> frxDBDtsGnEmpre;

    std::unique_ptr<TPlantillaEstandar> frxRptEstandar;
    std::unique_ptr<TPlantillaAgrupada> frxRptAgrCcos;
    std::unique_ptr<TPlantillaAgrupada> frxRptAgrCarg;
    std::unique_ptr<TPlantillaAgrupada> frxRptAgrNcar;
    std::unique_ptr<TPlantillaAgrupada> frxRptAgrCrel;
};

} // namespace Plantillas
