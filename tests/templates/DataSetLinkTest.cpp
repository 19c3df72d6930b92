// The data-set link: the fields a template may name, and the data set left
// as the templates need it.
#include "report/templates/DataSetLink.h"

#include "TemplateData.h"
#include "data/ClientDataSet.h"
#include "report/templates/PlantillaEstandar.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace Plantillas;

TEST(DataSetLink, AFieldListExposesOnlyItsFieldsUnderTheirAliases) {
    auto ds = fixture::company();
    TDataSetLink link(QStringLiteral("frxDBDtsGnEmpre"), QStringLiteral("QryEmpre"), ds.get(),
                      {QStringLiteral("NOM_EMPR"), QStringLiteral("NIT_EMPR=NIT")});
    const struct {
        const char16_t* name;
        bool exposed;
    } cases[] = {
        {u"NOM_EMPR", true},  // listed under its own name
        {u"nom_empr", true},  // names compare as the data sets compare them
        {u"NIT", true},       // listed under an alias
        {u"NIT_EMPR", false}, // the field behind an alias is not its own name
        {u"DIR_EMPR", false}, // a field of the data set the list leaves out
        {u"NO_EXISTE", false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(link.fieldExists(name), c.exposed);
        if (!c.exposed) {
            EXPECT_THROW(link.fieldValue(name), rtl::Exception);
        }
    }
    EXPECT_EQ(link.fieldValue(QStringLiteral("NIT")).toDouble(), 900123456.0);
    EXPECT_EQ(link.fieldValue(QStringLiteral("NOM_EMPR")).toString(),
              QStringLiteral("Compañía de Ejemplo S.A."));
}

TEST(DataSetLink, WithoutAListEveryFieldIsExposedAndANullReadsAsNull) {
    auto ds = fixture::standard(
        {{1001, QStringLiteral("C1"), 1, QStringLiteral("Sueldo"), QStringLiteral("I")}});
    TDataSetLink link(QStringLiteral("frxDBDtsAgrCrel"), QStringLiteral("CdsReporte"), ds.get());
    ds->First();
    EXPECT_FALSE(link.fieldExists(QStringLiteral("DIR_EMPR")));
    EXPECT_TRUE(link.fieldExists(QStringLiteral("NOM_CARG")));
    EXPECT_TRUE(link.fieldValue(QStringLiteral("FEC_DEJA")).isNull());
}

TEST(DataSetLink, TheWalkOpensAClosedDataSetAndLeavesItOpenUnlessToldToClose) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "CloseDataSource" : "left open");
        fixture::LocaleScope locale;
        auto rows = fixture::standard({});
        rows->Close(); // the standard data set is closed until its first report
        ASSERT_FALSE(rows->Active());
        auto company = fixture::company();
        const Agrupamientos::TAgrupamiento& estandar =
            fixture::fila(fixture::Agrupamiento::Estandar);
        auto link = CrearEnlace(estandar, rows.get());
        link->CloseDataSource = close;
        auto empresa = CrearEnlaceEmpresa(company.get());
        TPlantillaEstandar plantilla(estandar, *link, *empresa);
        const auto v = fixture::valores(0);
        plantilla.OnGetValue = [&](const QString& n, rtl::Variant& value) {
            frxRptAgrCcosGetValue(n, value, v);
        };
        plantilla.PrepareReport();
        EXPECT_EQ(rows->Active(), !close);
        EXPECT_TRUE(company->Active()); // the company data set is never walked
    }
}

TEST(DataSetLink, ReadsTheRightFieldAfterTheDataSetMadeItsFieldsAgain) {
    // The link remembers where it found a field; a data set created again
    // with its fields in another order must not be read at the old place.
    data::TClientDataSet ds(QStringLiteral("CdsAgrCrel"));
    auto create = [&](const QStringList& order) {
        ds.Close();
        ds.FieldDefs().Clear();
        for (const QString& name : order)
            ds.FieldDefs().Add(name, data::FieldType::String, 10);
        ds.CreateDataSet();
        ds.Append();
        for (const QString& name : order)
            ds.FieldByName(name).SetAsString(name.toLower());
        ds.Post();
    };
    TDataSetLink link(QStringLiteral("frxDBDtsAgrCrel"), QStringLiteral("CdsAgrCrel"), &ds,
                      {QStringLiteral("COD_CARE"), QStringLiteral("NOM_CARE")});
    create({QStringLiteral("COD_CARE"), QStringLiteral("NOM_CARE")});
    EXPECT_EQ(link.fieldValue(QStringLiteral("NOM_CARE")).toString(), QStringLiteral("nom_care"));
    create({QStringLiteral("NOM_CARE"), QStringLiteral("COD_CARE")});
    EXPECT_EQ(link.fieldValue(QStringLiteral("NOM_CARE")).toString(), QStringLiteral("nom_care"));
    EXPECT_EQ(link.fieldValue(QStringLiteral("COD_CARE")).toString(), QStringLiteral("cod_care"));
    create({QStringLiteral("COD_CARE")});
    EXPECT_THROW(link.fieldValue(QStringLiteral("NOM_CARE")), rtl::Exception);
}
