// The data module's queries as the report defines them: providers,
// parameters, persistent fields with their labels and visibility.
#include "report/DNmVosel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using data::FieldType;

namespace {

// One sampled field, found by its position. The names and labels point to string literals, which
// live as long as the program.
struct FieldCase {
    int index;
    const char16_t* name;
    FieldType type;
    // The length for text fields, 0 for numbers and dates.
    int size;
    const char16_t* label; // the label shown; the name when none was given
    bool visible;
};

// Checks the total number of fields and then only the positions listed. A field added or removed
// changes the count, and two swapped fields show up when one of them is listed, so a few samples
// guard the order of a long list.
void expectFields(const data::TDataSet& q, int count, std::initializer_list<FieldCase> cases) {
    SCOPED_TRACE(q.Name().toStdString());
    // A failed assertion leaves this helper before any index is used, but it does not end the
    // calling test, which goes on to the next query.
    ASSERT_EQ(q.FieldCount(), count);
    for (const FieldCase& c : cases) {
        const data::TField& f = q.Fields()[c.index];
        SCOPED_TRACE(f.FieldName().toStdString());
        EXPECT_EQ(f.FieldName(), QString::fromUtf16(c.name));
        EXPECT_EQ(f.DataType(), c.type);
        EXPECT_EQ(f.Size(), c.size);
        EXPECT_EQ(f.DisplayLabel(), QString::fromUtf16(c.label));
        EXPECT_EQ(f.Visible(), c.visible);
    }
}

} // namespace

TEST(DtmNmVosel, SourceQueriesCarryTheirFieldsLabelsAndVisibility) {
    DNmVosel::TDtmNmVosel dm;
    // Index 41 is the last of 42 fields. The company code is hidden here and has a label of its
    // own, unlike in the two queries checked next.
    expectFields(dm.QryPreno, 42,
                 {{0, u"cod_empr", FieldType::SmallInt, 0, u"Empresa", false},
                  {3, u"nro_cont", FieldType::FixedChar, 12, u"Nro. Contrato", true},
                  {19, u"val_acum", FieldType::Float, 0, u"Valor", true},
                  {38, u"TIP_CONC", FieldType::FixedChar, 1, u"Tipo de Concepto", true},
                  {39, u"NOM_CONC", FieldType::String, 40, u"Nombre concepto", true},
                  {40, u"IND_PRO8", FieldType::FixedChar, 1, u"Sustitución Patronal", true},
                  {41, u"DtfNmbEmple", FieldType::String, 51, u"Nombre Empleado", true}});
    // The employee's name is worked out in the data set and is not a column the statement returns.
    EXPECT_TRUE(dm.QryPreno.Fields()[41].Calculated());
    // Both queries share one layout of 39 fields. The company code stays visible under its plain
    // field name, and the calculated name is at index 38 instead of 41.
    for (const data::SClientDataSet* q : {&dm.QryAcumu, &dm.QryHacum})
        expectFields(*q, 39,
                     {{0, u"cod_empr", FieldType::SmallInt, 0, u"cod_empr", true},
                      {37, u"act_esta", FieldType::FixedChar, 1, u"Estado Actualización", true},
                      {38, u"DtfNmbEmple", FieldType::String, 51, u"Nombre Empleado", true}});
    // The four grouping queries have 34 fields each. What tells them apart is the pair at
    // positions 1 and 2, the code and name of the group, so the later calls sample mainly these.
    expectFields(dm.QryAgrCcos, 34,
                 {{0, u"COD_EMPR", FieldType::SmallInt, 0, u"Empresa", false},
                  {1, u"COD_CCOS", FieldType::SmallInt, 0, u"Cód. Centro de Costos", true},
                  {2, u"NOM_CCOS", FieldType::FixedChar, 90, u"Nom. Centro de Costos", true},
                  {5, u"COD_CENP", FieldType::SmallInt, 0, u"Centro de Trabajo", true},
                  {24, u"COD_ARBO", FieldType::SmallInt, 0, u"Árbol", true}});
    expectFields(dm.QryAgrCarg, 34,
                 {{1, u"COD_CARG", FieldType::FixedChar, 6, u"Cód. Cargo", true},
                  {2, u"NOM_CARG", FieldType::FixedChar, 40, u"Nombre Cargo", true}});
    expectFields(dm.QryAgrNcar, 34,
                 {{1, u"COD_NIVE", FieldType::FixedChar, 2, u"Cod. Nivel Cargo", true},
                  {2, u"NOM_NIVE", FieldType::FixedChar, 40, u"Nom. Nivel Cargo", true}});
    // Index 33 is the last field, so this also fixes where the list ends.
    expectFields(dm.QryAgrCrel, 34,
                 {{1, u"COD_CARE", FieldType::FixedChar, 6, u"Cód. Cargo Relacionado", true},
                  {2, u"NOM_CARE", FieldType::FixedChar, 128, u"Nom. Cargo Relacionado", true},
                  {33, u"IND_PRO8", FieldType::FixedChar, 1, u"Sustitución Patronal", true}});
}

TEST(DtmNmVosel, QueriesNameTheirProvidersAndTypedParameters) {
    DNmVosel::TDtmNmVosel dm;
    // The expected parameters hold a name and a type only. Their kind is the same for every query
    // listed, so the loop checks it without a column in the table.
    struct Case {
        const data::SClientDataSet* query;
        const char16_t* provider;
        std::vector<std::pair<QString, FieldType>> params;
    };
    // The names must match exactly, and they vary: CODEMPR, PCODEMPR and COD_EMPR all occur. The
    // empty list of QryNmPropaR demands that it has no parameter.
    const Case cases[] = {
        {&dm.QryPreno,
         u"DtsPPreno",
         {{u"FECINIC"_s, FieldType::DateTime}, {u"FECFINA"_s, FieldType::DateTime}}},
        {&dm.QryAgrCrel,
         u"DtsPAgrCrel",
         {{u"FECINIC"_s, FieldType::DateTime}, {u"FECFINA"_s, FieldType::DateTime}}},
        {&dm.QryEmple,
         u"DtsPEmple",
         {{u"CODEMPR"_s, FieldType::SmallInt}, {u"CODEMPL"_s, FieldType::Float}}},
        {&dm.QryEmpPreno,
         u"DtsPEmpPreno",
         {{u"PCODEMPR"_s, FieldType::SmallInt},
          {u"PFECINIC"_s, FieldType::DateTime},
          {u"PFECFINA"_s, FieldType::DateTime}}},
        {&dm.QryMinutard,
         u"DtsPMinutard",
         {{u"PCODEMPR"_s, FieldType::SmallInt},
          {u"PCODCONC"_s, FieldType::SmallInt},
          {u"PCODEMPL"_s, FieldType::Float},
          {u"PFECINIC"_s, FieldType::DateTime},
          {u"PFECFINA"_s, FieldType::DateTime}}},
        {&dm.QryNmParco, u"DtsPNmParco", {{u"PCODEMPR"_s, FieldType::SmallInt}}},
        {&dm.QryNmPcesa, u"DtsPNmPcesa", {{u"PCODEMPR"_s, FieldType::SmallInt}}},
        {&dm.QryGnPapai, u"DtsPGnPapai", {{u"COD_EMPR"_s, FieldType::SmallInt}}},
        {&dm.QryNmPropaR, u"DtsPNmPropaR", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query->Name().toStdString());
        EXPECT_EQ(c.query->ProviderName(), QString::fromUtf16(c.provider));
        EXPECT_EQ(c.query->Company(), 0);
        EXPECT_FALSE(c.query->SAuditFields());
        EXPECT_FALSE(c.query->Active());
        // Unlike in the helper above, a failure here ends the whole test, because the assertion
        // stands in the test's own body.
        ASSERT_EQ(c.query->Params().Count(), int(c.params.size()));
        for (std::size_t i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(c.query->Params()[int(i)].Name(), c.params[i].first);
            EXPECT_EQ(c.query->Params()[int(i)].DataType(), c.params[i].second);
            EXPECT_EQ(c.query->Params()[int(i)].Kind(), data::ParamType::Input);
        }
    }
    // Comparing all the lines fixes the text and its order, and with them the two parameters the
    // typed list above declares.
    EXPECT_EQ(dm.QryEmple.SQL().Lines(),
              QStringList({u"SELECT COD_EMPL, NOM_EMPL, APE_EMPL"_s, u"FROM BI_EMPLE"_s,
                           u"WHERE COD_EMPR = :CODEMPR"_s, u"  AND COD_EMPL = :CODEMPL"_s}));
    // The stored condition on a negative company code matches neither company 1 nor 2, so this
    // text as it stands gives none of their rows. The fifth line is a single blank and counts in
    // the comparison.
    EXPECT_EQ(
        dm.QryHacum.SQL().Lines(),
        QStringList({u"select * from nm_hacum"_s, u"where cod_empr < 0"_s,
                     u"  and fec_acum >= :FECINIC"_s, u"  and fec_acum <= :FECFINA"_s, u" "_s}));
    // Only the first line is compared, with its trailing blanks.
    EXPECT_EQ(dm.QryMinutard.SQL()[0], u"SELECT CAN_ACUM FROM NM_PRENO                "_s);
    EXPECT_TRUE(dm.QryPreno.CommandText().contains(u"A.COD_EMPR < 0"_s))
        << "the stored text selects no row";
    // Two samples stand for the 32 fields. The company test reads cod_suel by name, so its name
    // and type matter beyond this check.
    expectFields(dm.QryNmParco, 32,
                 {{15, u"cod_suel", FieldType::SmallInt, 0, u"cod_suel", true},
                  {29, u"act_usua", FieldType::FixedChar, 8, u"act_usua", true}});
    // Index 5 is the last of the six; no label was given, so the field name is shown.
    expectFields(dm.QryNmPropaR, 6,
                 {{5, u"DtfNomEmpl", FieldType::String, 70, u"DtfNomEmpl", true}});
    EXPECT_EQ(dm.QryGnPapai.FieldCount(), 0) << "no persistent fields";
}
