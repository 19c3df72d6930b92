// The data module's set of templates: each grouping index reaches its
// template over its own data set, and the company is bound after them.
#include "report/templates/PlantillasReporte.h"

#include "TemplateData.h"

#include <gtest/gtest.h>

using namespace Plantillas;

// Builds one standard and four grouped data sets, hands them to the set of templates through a
// lookup by data set name, then prepares the five templates in turn by grouping index. The amounts
// differ by grouping, so the net pay printed shows which data set a template read. The handler
// reads the shared values by reference, so the index set in the loop reaches the report's
// variables.
TEST(PlantillasReporte, EachGroupingIndexReachesItsTemplateOverItsDataSet) {
    fixture::LocaleScope locale;
    auto estandar = fixture::standard(
        {{1001, QStringLiteral("C1"), 1, QStringLiteral("Sueldo"), QStringLiteral("I"), {10}}});
    std::vector<std::unique_ptr<data::TClientDataSet>> grupos;
    for (int i = 1; i <= 4; ++i) {
        // Grouping 1 is keyed by COD_CCOS, a 16-bit integer field, so its key is a number; the
        // others take text such as "K2".
        grupos.push_back(fixture::grouped(
            fixture::fila(fixture::Agrupamiento(i)),
            {{i == 1 ? rtl::Variant(7) : rtl::Variant(QStringLiteral("K%1").arg(i)),
              QStringLiteral("Clave %1").arg(i),
              1,
              QStringLiteral("Sueldo"),
              QStringLiteral("I"),
              {10.0 * i}}}));
    }
    TValoresPlantilla v = fixture::valores(0);
    const auto datos = [&](const Agrupamientos::TAgrupamiento& a) -> data::TDataSet& {
        if (a.Datos == estandar->Name())
            return *estandar;
        for (const auto& g : grupos) {
            if (a.Datos == g->Name())
                return *g;
        }
        // A data set name that matches none of the five ends the test with an exception instead of
        // binding a wrong one.
        throw std::out_of_range(a.Datos.toStdString());
    };
    TPlantillasReporte plantillas(datos, nullptr, [&](const QString& name, rtl::Variant& value) {
        frxRptAgrCcosGetValue(name, value, v);
    });
    // The company data set exists only once the parameter form does.
    auto company = fixture::company();
    plantillas.frxDBDtsGnEmpre->SetDataSet(company.get());

    const char* names[] = {"frxRptEstandar", "frxRptAgrCcos", "frxRptAgrCarg", "frxRptAgrNcar",
                           "frxRptAgrCrel"};
    // The single income line holds 10 times the index in its first month: index 3 gives 30,00.
    // Indexes 0 and 1 both give 10,00, so the name check tells those two apart.
    const char* amounts[] = {"10,00", "10,00", "20,00", "30,00", "40,00"};
    for (int i = 0; i <= 4; ++i) {
        SCOPED_TRACE(i);
        v.RdgAgrupamiento = i;
        TPlantilla* p = plantillas.Plantilla(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Name(), QLatin1String(names[i]));
        const reportkit::PreparedReport r = p->PrepareReport();
        const QStringList t = fixture::pageTexts(r, 0);
        EXPECT_TRUE(t.contains(QStringLiteral("Compañía de Ejemplo S.A.")));
        EXPECT_EQ(fixture::textsAfter(t, QStringLiteral("NETO A PAGAR"), 1),
                  QStringList{QLatin1String(amounts[i])});
    }
    EXPECT_EQ(plantillas.Plantilla(5), nullptr);
    EXPECT_EQ(plantillas.Plantilla(-1), nullptr);
}
