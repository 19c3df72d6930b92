/*
 * Creates a data link and a template per row of the grouping table, in table order, and finds them
 * again by index or by name. A lookup by index answers nullptr outside the range, while one by
 * name throws.
 */
#include "report/templates/PlantillasReporte.h"

#include "report/templates/PlantillaAgrupada.h"
#include "report/templates/PlantillaEstandar.h"

#include <stdexcept>

namespace Plantillas {

TPlantillasReporte::TPlantillasReporte(const TDatosAgrupamiento& datos, data::TDataSet* CdsGnEmpre,
                                       const TGetValueEvent& OnGetValue)
    : frxDBDtsGnEmpre(CrearEnlaceEmpresa(CdsGnEmpre)) {
    for (const Agrupamientos::TAgrupamiento& a : Agrupamientos::Tabla()) {
        TEntrada e;
        e.enlace = CrearEnlace(a, &datos(a));
        // A grouping with a Clave gets the grouped template, one without it the standard template.
        if (a.Clave)
            e.plantilla = std::make_unique<TPlantillaAgrupada>(a, *e.enlace, *frxDBDtsGnEmpre);
        else
            e.plantilla = std::make_unique<TPlantillaEstandar>(a, *e.enlace, *frxDBDtsGnEmpre);
        e.plantilla->OnGetValue = OnGetValue;
        entradas_.push_back(std::move(e));
    }
}

// Members are destroyed in reverse order of declaration: templates go before their own links, and
// the entries before the company link they refer to.
TPlantillasReporte::~TPlantillasReporte() = default;

TPlantilla* TPlantillasReporte::Plantilla(int pSmRptAgr) {
    if (pSmRptAgr < 0 || pSmRptAgr >= int(entradas_.size()))
        return nullptr;
    return entradas_[std::size_t(pSmRptAgr)].plantilla.get();
}

TDataSetLink* TPlantillasReporte::Enlace(int pSmRptAgr) {
    if (pSmRptAgr < 0 || pSmRptAgr >= int(entradas_.size()))
        return nullptr;
    return entradas_[std::size_t(pSmRptAgr)].enlace.get();
}

TPlantilla& TPlantillasReporte::plantillaLlamada(const QString& nombre) {
    // Returns the first match, comparing names exactly and with letter case.
    for (const TEntrada& e : entradas_) {
        if (e.plantilla->Name() == nombre)
            return *e.plantilla;
    }
    throw std::logic_error("no template " + nombre.toStdString());
}

TDataSetLink& TPlantillasReporte::Enlace(const QString& nombre) {
    for (const TEntrada& e : entradas_) {
        if (e.enlace->Name() == nombre)
            return *e.enlace;
    }
    throw std::logic_error("no data-set link " + nombre.toStdString());
}

} // namespace Plantillas
