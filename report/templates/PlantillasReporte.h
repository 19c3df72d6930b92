#pragma once
// The data module's print templates and their data-set links in one object:
// one template and one link per grouping of the grouping table, each link
// over the grouping's data set, every template linked to the company data
// set too and asking one get-value handler.

#include "report/agrupamientos/Agrupamientos.h"
#include "report/templates/Plantilla.h"

#include <functional>
#include <memory>
#include <vector>

namespace Plantillas {

class TPlantillasReporte {
public:
    /// The grouped data set of a grouping.
    using TDatosAgrupamiento = std::function<data::TDataSet&(const Agrupamientos::TAgrupamiento&)>;

    /// `datos` gives each grouping's data set, which is not owned and must
    /// outlive this object. The company data set belongs to the parameter
    /// form, which is made after the data module: it may be null here and
    /// bound later through frxDBDtsGnEmpre->SetDataSet.
    TPlantillasReporte(const TDatosAgrupamiento& datos, data::TDataSet* CdsGnEmpre,
                       const TGetValueEvent& OnGetValue);
    ~TPlantillasReporte();

    /// The template of a grouping index (0 "Estándar" to 4 "Cargo
    /// Relacionado"); nullptr for any other index.
    TPlantilla* Plantilla(int pSmRptAgr);
    /// The data-set link of a grouping index; nullptr for any other index.
    TDataSetLink* Enlace(int pSmRptAgr);

    /// The template named `nombre` ("frxRptAgrCcos"), of type T; a name no
    /// grouping gives or a template of another type is a programming error.
    template <class T> T& Plantilla(const QString& nombre) {
        return dynamic_cast<T&>(plantillaLlamada(nombre));
    }
    /// The data-set link named `nombre` ("frxDBDtsAgrCcos"), likewise.
    TDataSetLink& Enlace(const QString& nombre);

    std::unique_ptr<TDataSetLink> frxDBDtsGnEmpre;

private:
    TPlantilla& plantillaLlamada(const QString& nombre);

    struct TEntrada {
        std::unique_ptr<TDataSetLink> enlace;
        std::unique_ptr<TPlantilla> plantilla;
    };
    std::vector<TEntrada> entradas_; // by grouping index
};

} // namespace Plantillas
