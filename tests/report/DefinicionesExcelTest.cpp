// The queries only the export uses, and the two it shares, as the data
// module defines them before any run replaces their statements.
#include "report/DNmVosel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using data::FieldType;
using data::ParamType;

// The data module is built on its own, without a form or a chosen company, so the values checked
// are those its construction leaves.
TEST(DtmNmVoselExcel, TheExportsQueriesCarryTheirProvidersParametersAndFields) {
    DNmVosel::TDtmNmVosel dm;
    // The three values are compared exactly. The names do not follow one pattern: QryConce has
    // CODEMPR, the others PCODEMPR, and QryDpreno writes PCOD_EMPL.
    struct Parametro {
        QString nombre;
        FieldType tipo;
        ParamType clase;
    };
    // The size is the length of a text field; numbers and dates have 0.
    struct Campo {
        QString nombre;
        FieldType tipo;
        int tamano;
    };
    // The pointer refers to a query inside dm, which is declared first and therefore outlives the
    // table. An empty list of fields is a check too: the query must then have no persistent field
    // at all.
    struct Caso {
        const data::SClientDataSet* consulta;
        QString proveedor;
        std::vector<Parametro> parametros;
        std::vector<Campo> campos;
    };
    const Caso casos[] = {
        {&dm.QryNmBepro,
         u"DtsPNmBepro"_s,
         {{u"PCODEMPR"_s, FieldType::SmallInt, ParamType::Input}},
         {{u"COD_PROV"_s, FieldType::SmallInt, 0}, {u"NOM_PROV"_s, FieldType::String, 40}}},
        // The provider's parameter is left undeclared: AbrirConsulta never
        // refuses it for being null.
        {&dm.QryNmPropa,
         u"DtsPNmPropa"_s,
         {{u"PCODEMPR"_s, FieldType::SmallInt, ParamType::Input},
          {u"PFECINIC"_s, FieldType::DateTime, ParamType::Input},
          {u"PFECFINA"_s, FieldType::DateTime, ParamType::Input},
          {u"PCODPROV"_s, FieldType::Unknown, ParamType::Unknown}},
         {{u"COD_PROV"_s, FieldType::SmallInt, 0},
          {u"FEC_LIQU"_s, FieldType::DateTime, 0},
          {u"VAL_LIQU"_s, FieldType::Float, 0}}},
        {&dm.QryConce,
         u"DtsPConce"_s,
         {{u"CODEMPR"_s, FieldType::SmallInt, ParamType::Input},
          {u"CODCONC"_s, FieldType::SmallInt, ParamType::Input}},
         {{u"COD_CONC"_s, FieldType::SmallInt, 0},
          {u"NOM_CONC"_s, FieldType::FixedChar, 40},
          {u"TIP_CONC"_s, FieldType::FixedChar, 1}}},
        {&dm.QryDpreno,
         u"DtsPDpreno"_s,
         {{u"PCODEMPR"_s, FieldType::SmallInt, ParamType::Input},
          {u"PCOD_EMPL"_s, FieldType::Float, ParamType::Input}},
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.consulta->Name().toStdString());
        EXPECT_EQ(c.consulta->ProviderName(), c.proveedor);
        // Construction alone must leave a query closed, with company 0 and without audit fields.
        EXPECT_EQ(c.consulta->Company(), 0);
        EXPECT_FALSE(c.consulta->SAuditFields());
        EXPECT_FALSE(c.consulta->Active());
        // The loop below reads by position, so a different count must end the test before an index
        // runs past the end. Position matters as well: the same parameters in another order fail.
        ASSERT_EQ(c.consulta->Params().Count(), int(c.parametros.size()));
        for (std::size_t i = 0; i < c.parametros.size(); ++i) {
            const data::TParam& p = c.consulta->Params()[int(i)];
            EXPECT_EQ(p.Name(), c.parametros[i].nombre);
            EXPECT_EQ(p.DataType(), c.parametros[i].tipo) << p.Name().toStdString();
            EXPECT_EQ(p.Kind(), c.parametros[i].clase) << p.Name().toStdString();
        }
        // The same guard for the fields. For QryDpreno both counts are 0 and the loop does not
        // run.
        ASSERT_EQ(c.consulta->FieldCount(), int(c.campos.size()));
        for (std::size_t i = 0; i < c.campos.size(); ++i) {
            const data::TField& f = c.consulta->Fields()[int(i)];
            EXPECT_EQ(f.FieldName(), c.campos[i].nombre);
            EXPECT_EQ(f.DataType(), c.campos[i].tipo) << f.FieldName().toStdString();
            EXPECT_EQ(f.Size(), c.campos[i].tamano) << f.FieldName().toStdString();
        }
    }
    // The whole list is compared, so the blanks inside and at the end of the lines count, as does
    // the split into three lines. The last condition limits the providers to those with IND_PROV
    // 'A'.
    EXPECT_EQ(dm.QryNmBepro.SQL().Lines(),
              (QStringList{u"SELECT COD_PROV,NOM_PROV  FROM NM_BEPRO "_s,
                           u"WHERE COD_EMPR    = :PCODEMPR"_s, u"  AND  IND_PROV = 'A'"_s}));
}
