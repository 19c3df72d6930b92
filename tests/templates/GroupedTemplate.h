#pragma once
// A grouped or standard template over synthetic data, ready to prepare.

#include "TemplateData.h"
#include "report/templates/PlantillaAgrupada.h"
#include "report/templates/PlantillaEstandar.h"

#include <memory>
#include <vector>

namespace fixture {

/// The links and a template of type T over rows made by the test; the
/// get-value handler answers from `valores`, which a test may change.
template <class T> struct Setup {
    LocaleScope locale;
    std::unique_ptr<data::TClientDataSet> rows;
    std::unique_ptr<data::TClientDataSet> empresaRows = company();
    std::unique_ptr<Plantillas::TDataSetLink> link;
    std::unique_ptr<Plantillas::TDataSetLink> empresa =
        Plantillas::CrearEnlaceEmpresa(empresaRows.get());
    std::unique_ptr<T> plantilla;
    Plantillas::TValoresPlantilla valores;

    void bind() {
        plantilla->OnGetValue = [this](const QString& name, rtl::Variant& value) {
            Plantillas::frxRptAgrCcosGetValue(name, value, valores);
        };
    }
    reportkit::PreparedReport prepare() { return plantilla->PrepareReport(); }
};

struct Grouped : Setup<Plantillas::TPlantillaAgrupada> {
    Grouped(Agrupamiento agrupamiento, const std::vector<LineaAgrupada>& lineas) {
        const Agrupamientos::TAgrupamiento& a = fila(agrupamiento);
        rows = grouped(a, lineas);
        link = Plantillas::CrearEnlace(a, rows.get());
        plantilla = std::make_unique<Plantillas::TPlantillaAgrupada>(a, *link, *empresa);
        valores = fixture::valores(int(agrupamiento));
        bind();
    }
};

struct Standard : Setup<Plantillas::TPlantillaEstandar> {
    explicit Standard(const std::vector<LineaEstandar>& lineas) {
        rows = standard(lineas);
        const Agrupamientos::TAgrupamiento& a = fila(Agrupamiento::Estandar);
        link = Plantillas::CrearEnlace(a, rows.get());
        plantilla = std::make_unique<Plantillas::TPlantillaEstandar>(a, *link, *empresa);
        valores = fixture::valores(0);
        bind();
    }
};

} // namespace fixture
