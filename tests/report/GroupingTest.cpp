// The grouping of amounts by month and concept: the aggregate statement and
// its parameters, the pivot into the month fields, the lines of each
// grouping, the pension-fund lookup, and what is left after a refusal or a
// failure of the server.
#include "GroupingFixture.h"
#include "report/templates/Marco.h"

#include <QTimer>

using namespace grouping;
using DNmVosel::TDtmNmVosel;
using Plantillas::CampoMes;

namespace {

// Adds nothing to the fixture; it only gives the tests that need the form, the data module and the
// fake server a suite of their own. The AggregateStatement tests call static functions and do
// without all three.
class GroupingTest : public GroupingFixture {};

// The closing blank counts: the texts are compared character by character, and what follows starts
// with a blank of its own, so two blanks stand before the next AND.
const QString kDondeSimple = u"WHERE (A.COD_EMPR = B.COD_EMPR) "_s;

// Reads the current record, so the caller must place the data set first. The twelve month fields
// come out joined by blanks, a month without an amount as 0. QString::number keeps six significant
// digits by default, which the small amounts used here fit.
QString montos(data::TDataSet& ds) {
    QStringList l;
    for (int i = 1; i <= 12; ++i)
        l << QString::number(ds.FieldByName(CampoMes(i)).AsFloat());
    return l.join(u' ');
}

} // namespace

TEST(AggregateStatement, EachGroupingSumsItsLinesPerDateUnderTheQuerysConditions) {
    struct Case {
        int item;
        QString expected;
    };
    // The texts as the report sends them, the company restriction last in the
    // conditions.
    const QString empresa = u" AND (A.COD_EMPR = :PSM_COD_EMPR) "_s;
    // Items 1 to 4 add just the company to the query's conditions; item 0 also joins the employee,
    // the contract, the position and the cost centre, between the two. The numbers 5 and -1 belong
    // to no grouping and give an empty text.
    const Case cases[] = {
        {0,
         u" SELECT A.COD_EMPL, A.NRO_CONT, E.NOM_EMPL, E.APE_EMPL, B.TIP_CONC,  A.COD_CONC, "
         "B.NOM_CONC, A.FEC_ACUM, CR.COD_CARG, CG.NOM_CARG,  CR.COD_CCOS, CC.NOM_CCOS, "
         "CR.SUE_BASI,  CR.IND_ACTI, CR.FEC_CONT, CR.FEC_INGR, CR.FEC_DEJA,  SUM (A.VAL_ACUM) AS "
         "VAL_ACUM  FROM NM_ACUMU A, NM_CONCE B, BI_EMPLE E, NM_CONTR CR,  BI_CARGO CG, GN_CCOST "
         "CC WHERE (A.COD_EMPR = B.COD_EMPR)  AND (A.COD_EMPR = E.COD_EMPR)  AND (A.COD_EMPL = "
         "E.COD_EMPL)  AND (A.COD_EMPR = CR.COD_EMPR)  AND (A.COD_EMPL = CR.COD_EMPL)  AND "
         "(A.NRO_CONT = CR.NRO_CONT)  AND (CR.COD_EMPR = CG.COD_EMPR)  AND (CR.COD_CARG = "
         "CG.COD_CARG)  AND (CR.COD_EMPR = CC.COD_EMPR)  AND (CR.COD_CCOS = CC.COD_CCOS) "_s +
             empresa +
             u" GROUP BY A.COD_EMPL, A.NRO_CONT, E.NOM_EMPL, E.APE_EMPL, B.TIP_CONC,  A.COD_CONC, "
             "B.NOM_CONC, A.FEC_ACUM, CR.COD_CARG, CG.NOM_CARG,  CR.COD_CCOS, CC.NOM_CCOS, "
             "CR.SUE_BASI,  CR.IND_ACTI, CR.FEC_CONT, CR.FEC_INGR, CR.FEC_DEJA  ORDER BY "
             "A.COD_EMPL, A.NRO_CONT, B.TIP_CONC DESC, A.FEC_ACUM, A.COD_CONC "_s},
        {1,
         u" SELECT A.COD_CCOS, C.NOM_CCOS, A.COD_CONC, B.NOM_CONC, B.TIP_CONC,         "
         "A.FEC_ACUM, SUM (A.VAL_ACUM) AS VAL_ACUM  FROM NM_ACUMU A, NM_CONCE B, GN_CCOST C "_s +
             kDondeSimple + empresa +
             u" GROUP BY A.COD_CCOS, C.NOM_CCOS, A.COD_CONC, B.NOM_CONC, B.TIP_CONC, A.FEC_ACUM  "
             "ORDER BY A.COD_CCOS, A.FEC_ACUM "_s},
        {2,
         u" SELECT A.COD_CARG, C.NOM_CARG, A.COD_CONC, B.NOM_CONC, B.TIP_CONC,         "
         "A.FEC_ACUM, SUM (A.VAL_ACUM) AS VAL_ACUM  FROM NM_ACUMU A, NM_CONCE B, BI_CARGO C "_s +
             kDondeSimple + empresa +
             u" GROUP BY A.COD_CARG, C.NOM_CARG, A.COD_CONC, B.NOM_CONC, B.TIP_CONC, A.FEC_ACUM  "
             "ORDER BY A.COD_CARG, A.FEC_ACUM "_s},
        {3,
         u" SELECT C.COD_NIVE, D.NOM_NIVE, A.COD_CONC, B.NOM_CONC, B.TIP_CONC,         "
         "A.FEC_ACUM, SUM (A.VAL_ACUM) AS VAL_ACUM  FROM NM_ACUMU A, NM_CONCE B, BI_CARGO C, "
         "AC_NIVEL D "_s +
             kDondeSimple + empresa +
             u" GROUP BY C.COD_NIVE, D.NOM_NIVE, A.COD_CONC, B.NOM_CONC, B.TIP_CONC, A.FEC_ACUM  "
             "ORDER BY C.COD_NIVE, A.FEC_ACUM "_s},
        {4,
         u" SELECT C.COD_CARE, D.NOM_CARE, A.COD_CONC, B.NOM_CONC, B.TIP_CONC,         "
         "A.FEC_ACUM, SUM (A.VAL_ACUM) AS VAL_ACUM  FROM NM_ACUMU A, NM_CONCE B, NM_CONTR C, "
         "NM_CAREL D "_s +
             kDondeSimple + empresa +
             u" GROUP BY C.COD_CARE, D.NOM_CARE, A.COD_CONC, B.NOM_CONC, B.TIP_CONC, A.FEC_ACUM  "
             "ORDER BY C.COD_CARE, A.FEC_ACUM "_s},
        {5, QString()},
        {-1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The table goes in as nm_acumu and must come out as NM_ACUMU. The conditions are passed
        // on as received, with the blank at their end.
        EXPECT_EQ(TDtmNmVosel::SentenciaAgrupada(c.item, u"nm_acumu"_s, kDondeSimple), c.expected);
    }
}

// The part found here is what SentenciaAgrupada receives as its conditions. The search for the
// words ignores case, but the text returned is a plain slice of the query.
TEST(AggregateStatement, TheWherePartRunsFromTheFirstWhereToTheFirstOrderBy) {
    struct Case {
        const char* what;
        QString text;
        QString where;
    };
    // The blank or line break just before the order stays in the result, as do blanks at the end
    // of a text without an order.
    const Case cases[] = {
        {"an order in capitals is left out", u"SELECT * FROM T A WHERE (A.X = 1) ORDER BY A.X"_s,
         u"WHERE (A.X = 1) "_s},
        {"an order in lower case too; the conditions keep their letters",
         u"select * from t a where (a.Nom = :QBE_P1) order by a.x"_s,
         u"where (a.Nom = :QBE_P1) "_s},
        {"without an order, to the last character",
         u" SELECT  A.COD_EMPR FROM NM_PRENO A WHERE (A.FEC_ACUM <= :FECFINA) "_s,
         u"WHERE (A.FEC_ACUM <= :FECFINA) "_s},
        {"lines are kept with their breaks",
         u" SELECT A.X \r\n FROM T A \r\n WHERE A.X = 1 \r\n   AND A.Y = 2 \r\nORDER BY A.X"_s,
         u"WHERE A.X = 1 \r\n   AND A.Y = 2 \r\n"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TDtmNmVosel::ParteWhere(c.text), c.where);
    }
}

TEST_F(GroupingTest, EveryParameterTheQuerysConditionsNameTravelsWithTheStatement) {
    // The query-by-example component wrote the user's condition and the
    // company's, with parameters of their own, into the query's text; the
    // statement takes them along and must get their values, not only the
    // period's.
    form->EdtFecInic->setText(rtl::DateToStr(fecha(2024, 3, 1)));
    // The end of March closes the period; both dates must be in the edits before the query runs,
    // so that its parameters carry them.
    form->EdtFecFina->setText(rtl::DateToStr(fecha(2024, 3, 31)));
    form->DBQbe1->Ejecutar({{u"COD_CONC"_s, Upararep::TOperadorQbe::Igual, u"7"_s, {}}});
    meses({3});
    // No rows are needed: the test looks at the statement and the parameters sent, not at lines.
    agregado = tablaEstandar({});
    dm->AgruparDatos(0, u"nm_preno"_s, dm->QryPreno, preparar(0));

    const auto& llamada = ultimaLlamada(u"DtsPAgrRepor"_s);
    // The expected text is built from the query as it stands after the user's condition was added,
    // so this checks that AgruparDatos joins the two functions. Their exact texts have tests of
    // their own.
    EXPECT_EQ(llamada.commandText,
              TDtmNmVosel::SentenciaAgrupada(0, u"nm_preno"_s,
                                             TDtmNmVosel::ParteWhere(dm->QryPreno.CommandText())));
    const data::TParams& enviados = llamada.params;
    const data::TParams& consulta = dm->QryPreno.Params();
    // Two dates, the company and the concept make four. Without this floor an empty list would let
    // the loop below pass without comparing anything.
    ASSERT_GE(consulta.Count(), 4) << "the period, the company and the condition";
    for (int i = 0; i < consulta.Count(); ++i) {
        SCOPED_TRACE(consulta[i].Name().toStdString());
        // Looked up by name, as the order of the parameters may differ. The assertion on the
        // pointer must come before the value is read through it.
        const data::TParam* p = enviados.FindParam(consulta[i].Name());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Value(), consulta[i].Value());
    }
    // A date sent as text could compare equal or be read differently by a server, so its type is
    // checked apart from its value.
    EXPECT_EQ(enviados.ParamByName(u"FECINIC"_s).DataType(), FieldType::DateTime);
    EXPECT_EQ(enviados.ParamByName(u"PSM_COD_EMPR"_s).Value(), rtl::Variant(1));
    // The one parameter beyond the query's is PSM_COD_EMPR, which the aggregate text adds with its
    // company restriction: four in the query make five in the call.
    EXPECT_EQ(enviados.Count(), consulta.Count() + 1);
}

// A month's position in the list given to meses decides its field, not its number in the year:
// with 3, 4 and 5, March goes to the first field, April to the second and May to the third.
TEST_F(GroupingTest, DatesOfOneMonthAddUpAndOtherMonthsGoToTheirOwnField) {
    meses({3, 4, 5});
    agregado = tablaEstandar({
        {101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 100},
        {101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 30), 50.5},
        {101, u"C1"_s, u"I"_s, 1, fecha(2024, 5, 15), 7},
        // Only the month is compared: a March of another year is March.
        {101, u"C1"_s, u"I"_s, 1, fecha(2023, 3, 15), 1000},
        {101, u"C1"_s, u"E"_s, 2, fecha(2024, 4, 15), 30},
    });
    agrupar(0);
    data::TClientDataSet& ds = dm->CdsRptEstandar;
    ASSERT_EQ(ds.RecordCount(), 2);
    // Locate also moves to the line found, and montos reads from there; for concept 1 March holds
    // 100 + 50.5 + 1000 = 1150.5.
    ASSERT_TRUE(ds.Locate(u"COD_CONC"_s, {1}));
    EXPECT_EQ(montos(ds), u"1150.5 0 7 0 0 0 0 0 0 0 0 0"_s);
    // The line's first row is of 15 March 2024, so the date is 1 March 2024; the row of March 2023
    // that joins later must not change it.
    EXPECT_EQ(ds.FieldByName(u"FEC_ACUM"_s).AsDateTime(), fecha(2024, 3, 1))
        << "the first day of the line's first month";
    ASSERT_TRUE(ds.Locate(u"COD_CONC"_s, {2}));
    EXPECT_EQ(montos(ds), u"0 30 0 0 0 0 0 0 0 0 0 0"_s);
    EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
    // Grouping filters the target to find a line again. A filter left behind would hide lines from
    // whoever reads the data set next.
    EXPECT_FALSE(ds.Filtered());
    EXPECT_TRUE(ds.Filter().isEmpty());
}

TEST_F(GroupingTest, StandardLinesTakeTrimmedTextsThePensionFundAndTheLeavingDateOfTheInactive) {
    meses({3});
    // Only C1 has a fund, so the other three lines must show an empty one. The blanks in front
    // must be gone from the line.
    fondos[{101, u"C1"_s}] = u"  AFP INTEGRA"_s;
    agregado = tablaEstandar({
        {101, u"C1"_s.leftJustified(12), u"I"_s, 1, fecha(2024, 3, 15), 100},
        {102, u"C2"_s.leftJustified(12), u"I"_s, 1, fecha(2024, 3, 15), 100, u"I"_s,
         fecha(2024, 3, 20)},
        {103, u"C3"_s.leftJustified(12), u"I"_s, 1, fecha(2024, 3, 15), 100, u"A"_s,
         fecha(2024, 3, 20)},
        {104, u"C4"_s.leftJustified(12), u"I"_s, 1, fecha(2024, 3, 15), 100, u"I"_s},
    });
    // Starts as the default cursor so that the check after the grouping also fails if the hook
    // never ran. The hook runs inside a lookup, the one moment the test can see the waiting
    // cursor.
    vcl::TCursor cursorDurante = vcl::crDefault;
    duranteBusqueda = [&] {
        cursorDurante = vcl::Screen().Cursor();
    };
    agrupar(0);
    EXPECT_EQ(cursorDurante, vcl::crSQLWait);
    data::TClientDataSet& ds = dm->CdsRptEstandar;
    // The four contracts cover the leaving date: C2 is inactive with a date and shows it, C3 has a
    // date but is active, C4 is inactive without one, and C1 gives neither.
    const std::vector<QStringList> esperadas{
        {u"NRO_CONT=C1"_s, u"NOM_EMPL=ANA"_s, u"NOM_CARG=ANALISTA"_s, u"NOM_ENTI=AFP INTEGRA"_s,
         u"FEC_DEJA="_s},
        // An inactive contract shows when it ended; an active one never does.
        {u"NRO_CONT=C2"_s, u"NOM_EMPL=ANA"_s, u"NOM_CARG=ANALISTA"_s, u"NOM_ENTI="_s,
         u"FEC_DEJA="_s + rtl::DateToStr(fecha(2024, 3, 20))},
        {u"NRO_CONT=C3"_s, u"NOM_EMPL=ANA"_s, u"NOM_CARG=ANALISTA"_s, u"NOM_ENTI="_s,
         u"FEC_DEJA="_s},
        {u"NRO_CONT=C4"_s, u"NOM_EMPL=ANA"_s, u"NOM_CARG=ANALISTA"_s, u"NOM_ENTI="_s,
         u"FEC_DEJA="_s},
    };
    EXPECT_EQ(
        lineas(ds, {u"NRO_CONT"_s, u"NOM_EMPL"_s, u"NOM_CARG"_s, u"NOM_ENTI"_s, u"FEC_DEJA"_s}),
        esperadas);
    // The walk through the lines above moved the current record; the checks that follow are about
    // the first line.
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"SUE_BASI"_s).AsFloat(), 2500000.5);
    EXPECT_EQ(ds.FieldByName(u"COD_CCOS"_s).AsInteger(), 3);
    EXPECT_EQ(ds.FieldByName(u"FEC_INGR"_s).AsDateTime(), fecha(2019, 2, 1));
    // The field must be null, not a zero date, which would print as a real day.
    EXPECT_TRUE(dm->CdsRptEstandar.FieldByName(u"FEC_DEJA"_s).IsNull());
    EXPECT_EQ(llamadas(u"DtsPNmEntid"_s), 4) << "one lookup per new line";
    const auto& busqueda = ultimaLlamada(u"DtsPNmEntid"_s).params;
    EXPECT_EQ(busqueda.ParamByName(u"PSM_COD_EMPR"_s).Value(), rtl::Variant(1));
    EXPECT_EQ(busqueda.ParamByName(u"PST_TIP_ENTI"_s).Value(), rtl::Variant(u"AFP"_s));
}

// The line's key is employee, trimmed contract and concept. Rows of one line need not arrive
// together, so an earlier line has to be found again.
TEST_F(GroupingTest, EachEmployeeContractAndConceptGetsOneLineWhateverTheServersPadding) {
    // The server sends fixed-width contracts padded; the lines keep them
    // trimmed. A quote in a contract must not break the filter or the search.
    meses({3});
    const QString comilla = u"D'ONOFRIO-05"_s;
    std::vector<FilaEstandar> filas;
    // The second day repeats the whole set, which makes every line come back after others were
    // started. Six rows a day make twelve rows for five lines.
    for (const int dia : {5, 20}) {
        for (const QString& contrato : {u"C1"_s, u"C1"_s.leftJustified(12), comilla})
            filas.push_back({101, contrato, u"I"_s, 1, fecha(2024, 3, dia), 10});
        // A third spelling of C1, with one blank, under another concept: 1 + 1 = 2 on a line apart
        // from concept 1, where two spellings over two days give 4 x 10 = 40.
        filas.push_back({101, u"C1 "_s, u"E"_s, 2, fecha(2024, 3, dia), 1});
        // Employee 1010 with contract 1 and employee 101 with contract 01 both read 10101 when
        // joined without a separator. They must stay apart, with 3 + 3 = 6 and 5 + 5 = 10.
        filas.push_back({1010, u"1"_s, u"I"_s, 1, fecha(2024, 3, dia), 3});
        filas.push_back({101, u"01"_s, u"I"_s, 1, fecha(2024, 3, dia), 5});
    }
    agregado = tablaEstandar(filas);
    agrupar(0);
    const std::vector<QStringList> esperadas{
        {u"COD_EMPL=101"_s, u"NRO_CONT=01"_s, u"COD_CONC=1"_s, u"VAL_ACU1=10"_s},
        {u"COD_EMPL=101"_s, u"NRO_CONT=C1"_s, u"COD_CONC=1"_s, u"VAL_ACU1=40"_s},
        {u"COD_EMPL=101"_s, u"NRO_CONT=C1"_s, u"COD_CONC=2"_s, u"VAL_ACU1=2"_s},
        {u"COD_EMPL=101"_s, u"NRO_CONT=D'ONOFRIO-05"_s, u"COD_CONC=1"_s, u"VAL_ACU1=20"_s},
        {u"COD_EMPL=1010"_s, u"NRO_CONT=1"_s, u"COD_CONC=1"_s, u"VAL_ACU1=6"_s},
    };
    // Sorting by the key makes the comparison independent of the order in which the lines were
    // posted.
    dm->CdsRptEstandar.SetIndexFieldNames(u"COD_EMPL;NRO_CONT;COD_CONC"_s);
    EXPECT_EQ(
        lineas(dm->CdsRptEstandar, {u"COD_EMPL"_s, u"NRO_CONT"_s, u"COD_CONC"_s, u"VAL_ACU1"_s}),
        esperadas);
    EXPECT_EQ(llamadas(u"DtsPNmEntid"_s), 5);
}

TEST_F(GroupingTest, KeyGroupingsGetOneLinePerKeyAndConceptWithTheirTextsUnchanged) {
    struct Case {
        int item;
        rtl::Variant clave, otra;
        QString campo;
    };
    // Keys of text compare as text: a leading zero or a letter is its own key.
    const Case cases[] = {
        {1, 7, 70, u"COD_CCOS"_s},
        {2, u"AN    "_s, u"an    "_s, u"COD_CARG"_s},
        {3, u"01"_s, u"1"_s, u"COD_NIVE"_s},
        {4, u"R1    "_s, u"R1A   "_s, u"COD_CARE"_s},
    };
    // The pairs are chosen to be close: 7 and 70, capitals and small letters, 01 and 1, R1 and
    // R1A. A comparison by number, by prefix or without regard to case would merge one of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        meses({3, 4});
        const QString nombre = u"  NOMBRE CON BLANCOS  "_s;
        // The other key's row sits between rows of the first, so the first line must be found
        // again. April adds 20 + 30 = 50 in the second field, and concept 2 makes the third line.
        agregado = tablaClave(c.item, {{c.clave, nombre, 1, u"I"_s, fecha(2024, 3, 5), 10},
                                       {c.otra, nombre, 1, u"I"_s, fecha(2024, 3, 5), 1},
                                       {c.clave, nombre, 1, u"I"_s, fecha(2024, 4, 5), 20},
                                       {c.clave, nombre, 1, u"I"_s, fecha(2024, 4, 25), 30},
                                       {c.clave, nombre, 2, u"E"_s, fecha(2024, 3, 5), 4}});
        agrupar(c.item, u"nm_hacum"_s);
        data::TClientDataSet& ds = dm->Agrupamiento(c.item)->Datos;
        EXPECT_EQ(ds.RecordCount(), 3);
        // Searched with the key as sent, padding included; unlike contracts, these keys are not
        // trimmed.
        ASSERT_TRUE(ds.Locate(c.campo + u";COD_CONC"_s, {c.clave, 1}));
        EXPECT_EQ(montos(ds), u"10 50 0 0 0 0 0 0 0 0 0 0"_s);
        EXPECT_EQ(ds.FieldByName(c.campo).AsString(), c.clave.toString())
            << "kept as the server sent it";
        // The name is taken by position because its field differs between groupings: it is the
        // second one in all four. Its outer blanks must survive.
        EXPECT_EQ(ds.FieldByName(ds.Fields()[1].FieldName()).AsString(), nombre);
        EXPECT_EQ(ds.FieldByName(u"FEC_ACUM"_s).AsDateTime(), fecha(2024, 3, 1));
        ASSERT_TRUE(ds.Locate(c.campo + u";COD_CONC"_s, {c.otra, 1}));
        EXPECT_EQ(montos(ds), u"1 0 0 0 0 0 0 0 0 0 0 0"_s);
        EXPECT_TRUE(ultimaLlamada(u"DtsPAgrRepor"_s).commandText.contains(u"FROM NM_HACUM A"_s));
    }
    EXPECT_EQ(llamadas(u"DtsPNmEntid"_s), 0) << "the pension fund belongs to contracts";
}

TEST_F(GroupingTest, AnAmountOfAMonthOutsideTheColumnsIsRefusedBeforeAnyLine) {
    // The query ran for March and April; the report's dates were changed to
    // March alone afterwards. April's amounts have no column.
    meses({3});
    // The valid March row comes first on purpose: a check made row by row while posting would
    // already have left a line when April was refused.
    agregado = tablaEstandar({{101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 100},
                              {101, u"C1"_s, u"I"_s, 1, fecha(2024, 4, 15), 100}});
    try {
        agrupar(0);
        ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(),
                  u"Hay importes del mes 04/2024, que no está entre los meses del "
                  "reporte. Ejecute de nuevo la consulta con las fechas del reporte."_s);
    }
    EXPECT_EQ(dm->CdsRptEstandar.RecordCount(), 0) << "no amount is left out silently";
    // The refusal comes before the first lookup too, so no work is done on the server for lines
    // that will not exist.
    EXPECT_EQ(llamadas(u"DtsPNmEntid"_s), 0);
    EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
}

TEST_F(GroupingTest, AFailureOfTheServerLeavesTheLinesPostedTheCursorDefaultAndNoFilter) {
    struct Case {
        const char* what;
        std::function<void()> fallar;
        int lineas;
    };
    const Case cases[] = {
        {"while the aggregate's rows are read",
         [this] { server.failAfter(u"DtsPAgrRepor"_s, 1, u"Conexión perdida"_s); }, 0},
        {"in the pension-fund lookup of the second line",
         [this] {
             // Both cases use the same server. A limit far above the two rows sent replaces the
             // first case's limit of 1, so that reading the aggregate succeeds and the lookup is
             // what fails.
             server.failAfter(u"DtsPAgrRepor"_s, 100, {});
             // The hook runs during a lookup, so a failure armed in the first one strikes the
             // second. The first line is already posted by then, hence one line. The counter lives
             // in the mutable lambda between calls.
             duranteBusqueda = [this, n = 0]() mutable {
                 if (++n == 1) // the next lookup fails
                     server.failOnce(u"DtsPNmEntid"_s, u"Conexión perdida"_s);
             };
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        meses({3});
        agregado = tablaEstandar({{101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 100},
                                  {102, u"C2"_s, u"I"_s, 1, fecha(2024, 3, 15), 100}});
        // Armed after the rows are prepared and just before the grouping, so the failure falls
        // inside it.
        c.fallar();
        try {
            agrupar(0);
            ADD_FAILURE() << "the failure did not reach the caller";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.message().contains(u"Conexión perdida"_s)) << e.message().toStdString();
        }
        data::TClientDataSet& ds = dm->CdsRptEstandar;
        EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
        EXPECT_FALSE(ds.Filtered());
        EXPECT_TRUE(ds.Filter().isEmpty());
        // The second line was begun when its lookup failed; it must be cancelled, or the data set
        // would stay in an editing state with it.
        EXPECT_EQ(ds.State(), data::TDataSetState::dsBrowse) << "no line left half-made";
        EXPECT_EQ(ds.RecordCount(), c.lineas);
        // Removes the hook so that it cannot act on the lookups of a following case.
        duranteBusqueda = nullptr;
    }
}

TEST_F(GroupingTest, AnEmptyAggregateLeavesTheTargetEmpty) {
    meses({3});
    // No rows is a valid answer, not an error: no exception is expected and the cursor must still
    // come back.
    agregado = tablaEstandar({});
    agrupar(0);
    EXPECT_EQ(dm->CdsRptEstandar.RecordCount(), 0);
    EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
}

TEST_F(GroupingTest, PendingMessagesAreHandledWhileTheAmountsAreGrouped) {
    // A message posted while the server answers the statement is handled
    // before the grouping ends: the window stays responsive.
    meses({3});
    agregado = tablaEstandar({{101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 100},
                              {102, u"C2"_s, u"I"_s, 1, fecha(2024, 3, 15), 100}});
    bool atendido = false;
    durante = [&] {
        // A timer of zero runs only when events are processed, not at this call. The flag can thus
        // turn true during the grouping only if the grouping handles events itself.
        QTimer::singleShot(0, [&] { atendido = true; });
    };
    std::vector<bool> durante_busquedas;
    duranteBusqueda = [&] {
        durante_busquedas.push_back(atendido);
    };
    agrupar(0);
    // The two values also prove two lookups. True in the first shows that the message was handled
    // before the first line was finished, not just by the end; a grouping that handled no events
    // would give two false values.
    EXPECT_EQ(durante_busquedas, (std::vector<bool>{true, true}));
}

TEST_F(GroupingTest, AContractSentWithALeadingBlankOrControlCharacterStaysOneLine) {
    // The line keeps the contract trimmed while the filter and the search
    // used the server's value: " C7" never matched its line "C7", so each of
    // its rows started a new line with another pension-fund lookup.
    const char16_t* const entradas[] = {u" ", u"\t", u"\x01", u"\r\n "};
    for (const char16_t* entrada : entradas) {
        const QString contrato = QString::fromUtf16(entrada) + u"C7"_s;
        // Percent encoding makes the invisible characters readable in a failure: a tab in front
        // shows as %09C7.
        SCOPED_TRACE(contrato.toUtf8().toPercentEncoding().toStdString());
        meses({3, 4});
        // The lookups are counted per entry; without clearing, the second entry would count four
        // instead of two.
        server.calls.clear();
        // Keyed by the contract as the server has it, the leading characters included, because
        // that is the value the lookup sends.
        fondos = {{{101, contrato}, u"PORVENIR"_s}};
        agregado = tablaEstandar({{101, contrato, u"I"_s, 1, fecha(2024, 3, 5), 10},
                                  {101, contrato, u"I"_s, 1, fecha(2024, 3, 20), 5},
                                  {101, contrato, u"I"_s, 1, fecha(2024, 4, 5), 1},
                                  {101, contrato, u"E"_s, 2, fecha(2024, 4, 5), 3}});
        agrupar(0);
        dm->CdsRptEstandar.SetIndexFieldNames(u"COD_CONC"_s);
        EXPECT_EQ(lineas(dm->CdsRptEstandar, {u"NRO_CONT"_s, u"COD_CONC"_s, u"VAL_ACU1"_s,
                                              u"VAL_ACU2"_s, u"NOM_ENTI"_s}),
                  (std::vector<QStringList>{{u"NRO_CONT=C7"_s, u"COD_CONC=1"_s, u"VAL_ACU1=15"_s,
                                             u"VAL_ACU2=1"_s, u"NOM_ENTI=PORVENIR"_s},
                                            {u"NRO_CONT=C7"_s, u"COD_CONC=2"_s, u"VAL_ACU1=0"_s,
                                             u"VAL_ACU2=3"_s, u"NOM_ENTI=PORVENIR"_s}}));
        // Four rows make two lines: concept 1 with 10 + 5 = 15 in March and 1 in April, concept 2
        // with 3 in April.
        EXPECT_EQ(llamadas(u"DtsPNmEntid"_s), 2) << "one lookup per line";
        EXPECT_EQ(ultimaLlamada(u"DtsPNmEntid"_s).params.ParamByName(u"PST_NRO_CONT"_s).AsString(),
                  contrato)
            << "the lookup asks for the contract as the server has it";
    }
}

TEST_F(GroupingTest, ACancelThatFailsInTheClosingActionsStillLeavesTheTargetUnfiltered) {
    // The closing actions ran Cancel, the empty filter and filtering off in
    // one block: a Cancel that threw skipped the other two, and the target
    // stayed filtered on the last employee and contract it was grouping.
    class DestinoSinCancelar : public data::TClientDataSet {
    public:
        // Throws without calling the base, so the half-made line is not cancelled. The call is
        // counted before the throw, or the count would stay at zero.
        void Cancel() override {
            ++cancelaciones;
            throw rtl::Exception(u"No se pudo cancelar"_s);
        }
        int cancelaciones = 0;
    };
    DestinoSinCancelar destino;
    // The stand-alone target needs the same fields, since the grouping writes them by name. They
    // must all be added before CreateDataSet builds the data set.
    for (int i = 0; i < dm->CdsRptEstandar.FieldCount(); ++i) {
        const data::TField& f = dm->CdsRptEstandar.Fields()[i];
        data::TFieldDef def;
        def.Name = f.FieldName();
        def.DataType = f.DataType();
        def.Size = f.Size();
        destino.AddField(def);
    }
    destino.CreateDataSet();
    meses({3});
    agregado = tablaEstandar({{101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 100},
                              {102, u"C2"_s, u"I"_s, 1, fecha(2024, 3, 15), 100}});
    duranteBusqueda = [this, n = 0]() mutable {
        if (++n == 1) // the second line's lookup fails, that line half-made
            server.failOnce(u"DtsPNmEntid"_s, u"Conexión perdida"_s);
    };
    // AgruparDatos is called directly because the target is the test's own, so the period's
    // parameters are filled in here.
    data::SClientDataSet& q = dm->Agrupamiento(0)->Consulta;
    q.ParamByName(u"FECINIC"_s).SetAsDateTime(fecha(2024, 3, 1));
    q.ParamByName(u"FECFINA"_s).SetAsDateTime(fecha(2024, 3, 31));
    try {
        dm->AgruparDatos(0, u"nm_preno"_s, q, destino);
        ADD_FAILURE() << "the failure did not reach the caller";
    } catch (const rtl::Exception& e) {
        // Two exceptions arise, the lookup's and then the one from Cancel; the caller must get the
        // first, which tells the cause.
        EXPECT_EQ(e.message(), u"Conexión perdida"_s) << "the grouping's failure, not the cancel's";
    }
    // Exactly one: the first line is posted without a cancel, and a Cancel that fails is not tried
    // again.
    EXPECT_EQ(destino.cancelaciones, 1);
    EXPECT_FALSE(destino.Filtered());
    EXPECT_TRUE(destino.Filter().isEmpty());
    EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
}
