// The text of the source queries, to the character: the grouping and the
// export read these texts back.
#include "ReportFixture.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Adds no state of its own: form, dm, consultar() and ultimaLlamada() come with ReportFixture.h.
class SqlTextTest : public ReportFixture {};

// The order clause is checked apart from expectedStandard(), since a standard query has none until
// it is opened.
const QString kOrden = u"ORDER BY B.TIP_CONC DESC, A.COD_CONC"_s;

// The table name goes in as given, in lower case; expectedGrouped() puts it in upper case instead.
QString expectedStandard(const QString& table) {
    const QStringList lines = {
        u" SELECT  A.COD_EMPR, A.RMT_NOMI, A.COD_EMPL, A.NRO_CONT, A.TIP_SALA, A.COD_TNOM, "_s,
        u"         A.COD_CENP, A.COD_CONC, A.SEC_CONC, A.COD_ACUM, A.NUM_CUOT, A.TIP_NOMI, "_s,
        u"         A.PER_ACUM, A.MES_ACUM, A.NUM_DIAS, A.FEC_ACUM, A.FEC_INIC, A.FEC_FINA, "_s,
        u"         A.CAN_ACUM, A.VAL_ACUM, A.VAL_TOTA, A.NUM_DIAR, A.VAL_REAL, A.COD_ARBO, "_s,
        u"         A.IDE_ARBO, A.COD_CCOS, A.COD_NIV1, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4, "_s,
        u"         A.COD_NIV5, A.COD_NIV6, A.COD_NIV7, A.RMT_NIVE, A.OBS_ERVA, A.ACT_USUA, "_s,
        u"         A.ACT_HORA, A.ACT_ESTA, B.TIP_CONC, B.NOM_CONC, A.IND_PRO8 "_s,
        u" FROM  "_s + table + u" A, NM_CONCE B "_s,
        u" WHERE (B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC) AND "_s,
        u"       A.FEC_ACUM >= :FECINIC "_s,
        u"   AND A.FEC_ACUM <= :FECFINA "_s,
    };
    // join() sets breaks only between the lines, so the last one needs its own. The order clause
    // added on opening then starts on a new line.
    return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

// The cost-centre select list as it stands, 467 characters; the other
// groupings put their key and name columns in place of the cost centre's.
const QString kSelectCcos =
    u" SELECT  A.COD_EMPR, A.COD_CCOS, C.NOM_CCOS, A.TIP_SALA, A.COD_TNOM, A.COD_CENP,          "
    "A.COD_CONC, B.NOM_CONC, B.TIP_CONC, A.SEC_CONC, A.COD_ACUM, A.NUM_CUOT,          A.TIP_NOMI, "
    "A.PER_ACUM, A.MES_ACUM, A.NUM_DIAS, A.FEC_ACUM, A.FEC_INIC,          A.FEC_FINA, A.CAN_ACUM, "
    "A.VAL_ACUM, A.VAL_TOTA, A.NUM_DIAR, A.VAL_REAL,          A.COD_ARBO, A.COD_NIV1, A.COD_NIV2, "
    "A.COD_NIV3, A.COD_NIV4, A.COD_NIV5,          A.COD_NIV6, A.COD_NIV7, A.RMT_NIVE, A.IND_PRO8  "
    "FROM "_s;

// Builds the text of groupings 1 to 4 from the cost-centre list. The index must stay in that
// range: 0 is the standard query, which has no entry here.
QString expectedGrouped(int index, const QString& table) {
    struct Grouping {
        QString columns, tables;
        QStringList joins;
    };
    const Grouping g[] = {
        {u"A.COD_CCOS, C.NOM_CCOS"_s,
         u" A, NM_CONCE B, GN_CCOST C "_s,
         {u"(A.COD_EMPR = C.COD_EMPR)"_s, u"(A.COD_CCOS = C.COD_CCOS)"_s}},
        {u"A.COD_CARG, C.NOM_CARG"_s,
         u" A, NM_CONCE B, BI_CARGO C "_s,
         {u"(A.COD_EMPR = C.COD_EMPR)"_s, u"(A.COD_CARG = C.COD_CARG)"_s}},
        {u"C.COD_NIVE, D.NOM_NIVE"_s,
         u" A, NM_CONCE B, BI_CARGO C, AC_NIVEL D "_s,
         {u"(A.COD_EMPR = C.COD_EMPR)"_s, u"(A.COD_CARG = C.COD_CARG)"_s,
          u"(C.COD_EMPR = D.COD_EMPR)"_s, u"(C.COD_NIVE = D.COD_NIVE)"_s}},
        {u"C.COD_CARE, D.NOM_CARE"_s,
         u" A, NM_CONCE B, NM_CONTR C, NM_CAREL D "_s,
         {u"(A.COD_EMPR = C.COD_EMPR)"_s, u"(A.COD_CARG = C.COD_CARG)"_s,
          u"(A.COD_EMPL = C.COD_EMPL)"_s, u"(A.NRO_CONT = C.NRO_CONT)"_s,
          u"(C.COD_EMPR = D.COD_EMPR)"_s, u"(C.COD_CARE = D.COD_CARE)"_s}},
    };
    // The table starts at grouping 1, so index 3 takes g[2], the entry whose key is C.COD_NIVE.
    const Grouping& it = g[index - 1];
    // Works on a copy, so the constant stays whole for the next call. For grouping 1 the pair is
    // replaced by itself.
    QString text = QString(kSelectCcos).replace(u"A.COD_CCOS, C.NOM_CCOS"_s, it.columns);
    text += table.toUpper() + it.tables;
    text += u" WHERE (A.COD_EMPR = B.COD_EMPR) AND "_s;
    text += u"       (A.COD_CONC = B.COD_CONC) AND "_s;
    // Each join carries its own AND because the date conditions always follow; only the last of
    // those ends without one.
    for (const QString& join : it.joins)
        text += u"       "_s + join + u" AND "_s;
    text += u"       (A.FEC_ACUM >= :FECINIC) AND "_s;
    text += u"       (A.FEC_ACUM <= :FECFINA) "_s;
    return text;
}

} // namespace

TEST_F(SqlTextTest, EachGroupingForEachSourceGetsItsTextToTheCharacter) {
    // Checks the constant before it is used: a slip that changes its length stops the test here
    // instead of failing every grouped comparison below.
    ASSERT_EQ(kSelectCcos.size(), 467);
    const QString sources[] = {u"nm_preno"_s, u"nm_acumu"_s, u"nm_hacum"_s};
    for (int source = 0; source < 3; ++source) {
        form->CmbOrigen->setCurrentIndex(source);
        // Setting the index from code does not emit activated(), which Qt keeps for a choice by
        // the user, so the test emits it itself.
        emit form->CmbOrigen->activated(source);
        for (int grouping = 0; grouping <= 4; ++grouping) {
            SCOPED_TRACE(sources[source].toStdString() + " grouping " + std::to_string(grouping));
            form->RdgAgrupamiento->SetItemIndex(grouping);
            // The address is kept so that the binding of DBQbe1 is checked by identity, not by
            // equal text.
            const data::SClientDataSet* q = &dm->Agrupamiento(grouping)->Consulta;
            EXPECT_EQ(form->DBQbe1->Dataset(), q);
            if (grouping == 0) {
                EXPECT_EQ(q->CommandText(), expectedStandard(sources[source]));
                EXPECT_EQ(q->SQL().Count(), 11) << "held as lines";
            } else {
                EXPECT_EQ(q->CommandText(), expectedGrouped(grouping, sources[source]));
                EXPECT_EQ(q->SQL().Count(), 1) << "one string, no line break";
            }
            // An assertion, as the loop below indexes both parameters. They stand in the order in
            // which the text names them, FECINIC first.
            ASSERT_EQ(q->Params().Count(), 2);
            for (int p = 0; p < 2; ++p) {
                EXPECT_EQ(q->Params()[p].Name(), p == 0 ? u"FECINIC"_s : u"FECFINA"_s);
                EXPECT_EQ(q->Params()[p].DataType(), data::FieldType::DateTime);
                EXPECT_EQ(q->Params()[p].Kind(), data::ParamType::Input);
            }
            // No condition on the company beyond the joins: the query-by-example
            // component brings it.
            static const QRegularExpression company(
                u"COD_EMPR\\s*[=<>]\\s*+(?![A-D]\\.COD_EMPR)"_s);
            // The possessive \s*+ matters: in "COD_EMPR = C.COD_EMPR" a plain \s* could give its
            // blank back, the lookahead would then see a blank instead of "C.", and every join
            // would count as a company condition. A comparison such as "COD_EMPR = :X" does match.
            EXPECT_FALSE(company.match(q->CommandText()).hasMatch());
        }
    }
}

TEST_F(SqlTextTest, TheStandardQueryOpensWithExactlyOneOrderClause) {
    form->EdtFecInic->setText(u"01/03/2024"_s);
    form->EdtFecFina->setText(u"31/03/2024"_s);
    consultar();
    // The second run, like the reopening below, starts from a text that already ends in an order
    // clause, as CommandText() keeps what was sent. Appending without cutting first would give
    // two.
    consultar();
    dm->QryPreno.Close();
    dm->QryPreno.Open();
    const QString sent = ultimaLlamada(u"DtsPPreno"_s).commandText;
    EXPECT_EQ(sent.count(u"ORDER BY"_s), 1);
    EXPECT_TRUE(sent.endsWith(u"\r\n"_s + kOrden)) << "right after the text's last character";
    EXPECT_EQ(dm->QryPreno.CommandText(), sent);

    struct Case {
        const char* what;
        QString text;
        QString opened;
    };
    // The text is cut at the first ORDER BY, in either case, and the clause is added there.
    // "select x ORDER BY y ORDER BY z" leaves "select x ", with its blank, before the clause;
    // nothing is put between the two.
    const Case cases[] = {
        {"an order in lower case is cut too; what precedes keeps its case",
         u"select A.cod_empl from nm_preno A order by a.cod_empl"_s,
         u"select A.cod_empl from nm_preno A "_s + kOrden},
        {"no order: appended directly", u"select A.cod_empl from nm_preno A"_s,
         u"select A.cod_empl from nm_preno A"_s + kOrden},
        {"only the first ORDER BY counts", u"select x ORDER BY y ORDER BY z"_s,
         u"select x "_s + kOrden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dm->QryPreno.Close();
        dm->QryPreno.SetCommandText(c.text);
        dm->QryPreno.Open();
        EXPECT_EQ(dm->QryPreno.CommandText(), c.opened);
    }
}

TEST_F(SqlTextTest, OnlyTheSelectedGroupingsQueryIsRebuilt) {
    form->CmbOrigen->setCurrentIndex(1);
    emit form->CmbOrigen->activated(1); // standard on nm_acumu
    const QString standard = dm->QryPreno.CommandText();
    // No activated() this time: the new source is picked up when the grouping changes on the next
    // line, so only grouping 3 gets nm_hacum.
    form->CmbOrigen->setCurrentIndex(2);
    form->RdgAgrupamiento->SetItemIndex(3); // position level on nm_hacum
    EXPECT_EQ(dm->QryPreno.CommandText(), standard) << "the standard keeps its last text";
    EXPECT_TRUE(dm->QryAgrNcar.CommandText().contains(u"NM_HACUM A"_s));
    EXPECT_FALSE(dm->QryAgrCcos.CommandText().contains(u"NM_HACUM"_s));

    std::vector<QString> before;
    for (int i = 0; i <= 4; ++i)
        before.push_back(dm->Agrupamiento(i)->Consulta.CommandText());
    // With no grouping selected, GenerarSQL() has no query to rebuild, so all five texts must
    // equal the copies taken just before.
    form->RdgAgrupamiento->SetItemIndex(-1);
    dm->GenerarSQL(u"nm_preno"_s);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(dm->Agrupamiento(i)->Consulta.CommandText(), before[std::size_t(i)]) << i;
    EXPECT_EQ(form->DBQbe1->Dataset(), &dm->QryAgrNcar) << "no query to bind: the last stays";
}
