/*
 * Drives a query-by-example object over a data set wired to a fake server and checks what reaches
 * that server. Ejecutar turns conditions into named parameters, writes them between the WHERE part
 * and the ORDER BY of the bound text, calls the setup handler and opens the data set; the fake
 * records the call, and the tests read statement and parameters from it. Refusals come as
 * exceptions from Ejecutar or as text from EjecutarFiltro. The command text has to be complete
 * before SetDataset binds it, since each run starts again from there.
 */
#include "baseform/TQADBQbe.h"

#include "FakeRemoteServer.h"
#include "QbeSql.h"
#include "TestLocale.h"
#include "data/SClientDataSet.h"
#include "rtl/Format.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using data::FieldType;
using Upararep::TCondicionQbe;
using Upararep::TOperadorQbe;

namespace {

// Ends inside the WHERE part with a line break, so the lines a run adds fit exactly between this
// text and kOrder. The expected statements are built the same way.
const QString kBase = u" SELECT  A.COD_EMPR, A.COD_EMPL, A.NRO_CONT, A.VAL_ACUM, A.FEC_ACUM, "
                      "B.NOM_CONC, A.COD_CONC \r\n FROM  nm_preno A, NM_CONCE B \r\n WHERE "
                      "(B.COD_EMPR = A.COD_EMPR) AND A.FEC_ACUM >= :FECINIC \r\n"_s;
const QString kOrder = u"ORDER BY A.COD_CONC"_s;

FakeTable rows() {
    return {{{u"COD_EMPR"_s, FieldType::SmallInt},
             {u"COD_EMPL"_s, FieldType::Float},
             {u"NRO_CONT"_s, FieldType::FixedChar, 12},
             {u"VAL_ACUM"_s, FieldType::Float},
             {u"FEC_ACUM"_s, FieldType::DateTime},
             {u"NOM_CONC"_s, FieldType::String, 40},
             {u"COD_CONC"_s, FieldType::SmallInt}},
            {{1, 100.0, u"C1"_s, 10.5, rtl::EncodeDate(2024, 3, 15), u"SUELDO"_s, 1},
             {1, 200.0, u"C2"_s, 20.0, rtl::EncodeDate(2024, 3, 30), u"EXTRAS"_s, 2}}};
}

// A query with persistent fields, as the report's source queries have.
class TQADBQbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Typed numbers and dates are read through these process-wide settings; the cases below
        // need a decimal comma and day/month/year order.
        rtl::setFormatSettings(spanishSettings());
        server.setTable(u"DtsPX"_s, rows());
        ds.SetRemoteServer(&server);
        ds.SetProviderName(u"DtsPX"_s);
        ds.SetCommandText(kBase + kOrder);
        ds.ParamByName(u"FECINIC"_s).SetDataType(FieldType::DateTime);
        ds.ParamByName(u"FECINIC"_s).SetAsDateTime(rtl::EncodeDate(2024, 3, 1));
        // Declares one persistent field. Its label appears in the offered fields and in refusal
        // messages, and visible decides whether the user may query it.
        const auto add = [this](const char16_t* name, FieldType type, int size,
                                const char16_t* label, bool visible = true) {
            data::TFieldDef def;
            def.Name = QString::fromUtf16(name);
            def.DataType = type;
            def.Size = size;
            def.DisplayLabel = QString::fromUtf16(label);
            def.Visible = visible;
            ds.AddField(def);
        };
        // Hiding the field blocks the user's conditions on it, not the company condition that the
        // query object adds on the same column.
        add(u"COD_EMPR", FieldType::SmallInt, 0, u"Empresa", false);
        add(u"COD_EMPL", FieldType::Float, 0, u"Identificación");
        add(u"NRO_CONT", FieldType::FixedChar, 12, u"Nro. Contrato");
        add(u"VAL_ACUM", FieldType::Float, 0, u"Valor");
        add(u"FEC_ACUM", FieldType::DateTime, 0, u"Fecha Acumula");
        add(u"NOM_CONC", FieldType::String, 40, u"Nombre concepto");
        add(u"COD_CONC", FieldType::SmallInt, 0, u"Concepto");
        // The statement has no column for a calculated field, so no condition can be written on
        // it.
        data::TFieldDef calc;
        calc.Name = u"NOMBRE"_s;
        calc.DataType = FieldType::String;
        calc.Size = 51;
        calc.Calculated = true;
        ds.AddField(calc);
        ds.OnCalcFields = [](data::TDataSet&) {
        };

        qbe.SetDataset(&ds);
        qbe.SetCodigoEmpresa(u"1"_s);
        qbe.ExcluirCampos() = {u"NOM_CONC"_s};
    }
    // The settings outlive the fixture; left in place, they would make later tests in the process
    // read numbers and dates the Spanish way.
    void TearDown() override { rtl::setFormatSettings(rtl::FormatSettings::fromSystemLocale()); }

    // Needs at least one recorded call, as back() on an empty list is undefined. Tests that expect
    // no call look at server.calls directly.
    const FakeRemoteServer::Call& lastCall() const { return server.calls.back(); }

    // Members are destroyed in reverse order, so the query object goes before the data set it was
    // given, and the data set before the server.
    FakeRemoteServer server;
    data::SClientDataSet ds{u"QryX"_s};
    Upararep::TQADBQbe qbe;
};

} // namespace

// Eight fields are declared and five offered: COD_EMPR is hidden, NOM_CONC excluded and NOMBRE
// calculated. Columns keep the alias of the select list, because a bare name such as COD_EMPR
// would be ambiguous between the joined tables.
TEST_F(TQADBQbeTest, OffersTheVisibleStoredFieldsByLabelLessTheExcluded) {
    QStringList offered;
    for (const Upararep::TCampoQbe& f : qbe.CamposConsultables())
        offered << f.Etiqueta + u" = "_s + f.Columna;
    EXPECT_EQ(offered, QStringList({u"Identificación = A.COD_EMPL"_s,
                                    u"Nro. Contrato = A.NRO_CONT"_s, u"Valor = A.VAL_ACUM"_s,
                                    u"Fecha Acumula = A.FEC_ACUM"_s, u"Concepto = A.COD_CONC"_s}));
    EXPECT_TRUE(server.calls.empty()) << "persistent fields need no statement";
}

TEST_F(TQADBQbeTest, RunWritesBoundConditionsBeforeTheOrderThenTheHandlerThenTheOpen) {
    QString textInHandler;
    bool closedInHandler = false;
    // Records what the handler sees while it runs; after the run the data set is open and the
    // moment can no longer be observed.
    qbe.OnSetupParametros = [&] {
        textInHandler = ds.CommandText();
        closedInHandler = !ds.Active();
    };
    // Three conditions take four parameters, since Entre uses two. The lower-case cod_conc still
    // finds its field, and the statement gets the column as the select list writes it.
    qbe.Ejecutar({{u"cod_conc"_s, TOperadorQbe::Igual, u"1"_s, {}},
                  {u"NRO_CONT"_s, TOperadorQbe::EmpiezaPor, u"C"_s, {}},
                  {u"VAL_ACUM"_s, TOperadorQbe::Entre, u"10,5"_s, u"1.000"_s}});

    const QString expected = kBase +
                             u"   AND (A.COD_EMPR = :QBE_EMPR) \r\n"
                             "   AND (A.COD_CONC = :QBE_P1) \r\n"
                             "   AND (A.NRO_CONT LIKE :QBE_P2 ESCAPE '!') \r\n"
                             "   AND (A.VAL_ACUM BETWEEN :QBE_P3 AND :QBE_P4) \r\n"_s +
                             kOrder;
    EXPECT_EQ(textInHandler, expected);
    EXPECT_TRUE(closedInHandler) << "the handler runs before the open";
    ASSERT_TRUE(ds.Active());
    ASSERT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(lastCall().commandText, expected);
    const data::TParams& p = lastCall().params;
    // The company code was given as the text "1" and arrives as a number, like the column it is
    // compared with.
    EXPECT_EQ(p.ParamByName(u"QBE_EMPR"_s).Value(), rtl::Variant(1));
    EXPECT_EQ(p.ParamByName(u"QBE_P1"_s).Value(), rtl::Variant(1));
    EXPECT_EQ(p.ParamByName(u"QBE_P2"_s).Value(), rtl::Variant(u"C%"_s));
    EXPECT_EQ(p.ParamByName(u"QBE_P3"_s).Value(), rtl::Variant(10.5));
    EXPECT_EQ(p.ParamByName(u"QBE_P4"_s).DataType(), FieldType::Float);
    EXPECT_EQ(p.ParamByName(u"FECINIC"_s).Value(), rtl::Variant(rtl::EncodeDate(2024, 3, 1)))
        << "the query's own parameters keep their values";
    EXPECT_EQ(qbe.Condiciones().size(), 3u);
}

// A run replaces the conditions of the one before, and its parameter numbers start again at 1.
// With neither company nor conditions, the last run sends the bound text unchanged.
TEST_F(TQADBQbeTest, EachRunStartsAgainFromTheBoundText) {
    qbe.Ejecutar({{u"COD_CONC"_s, TOperadorQbe::Igual, u"1"_s, {}}});
    qbe.Ejecutar({{u"COD_EMPL"_s, TOperadorQbe::Mayor, u"150"_s, {}}});
    EXPECT_EQ(lastCall().commandText, kBase +
                                          u"   AND (A.COD_EMPR = :QBE_EMPR) \r\n"
                                          "   AND (A.COD_EMPL > :QBE_P1) \r\n"_s +
                                          kOrder);
    EXPECT_EQ(lastCall().params.FindParam(u"QBE_P2"_s), nullptr);
    qbe.SetCodigoEmpresa(QString());
    qbe.Ejecutar({});
    EXPECT_EQ(lastCall().commandText, kBase + kOrder) << "no company code: no condition";
}

// Igual and Diferente pass the text as typed, while Contiene escapes it and wraps it in percent
// signs. The text is longer than the field's 12 characters and still has to arrive whole.
TEST_F(TQADBQbeTest, WhatTheUserTypesTravelsOnlyAsParameterValues) {
    const QString typed = u"X' OR '1'='1'; DROP TABLE NM_PRENO; --"_s;
    for (const TOperadorQbe op :
         {TOperadorQbe::Igual, TOperadorQbe::Diferente, TOperadorQbe::Contiene}) {
        qbe.Ejecutar({{u"NRO_CONT"_s, op, typed, {}}});
        const QString sent = lastCall().commandText;
        EXPECT_FALSE(sent.contains(u"DROP"_s)) << sent.toStdString();
        // The ESCAPE '!' clause that Contiene adds does not match this search, so a hit could only
        // come from the typed value.
        EXPECT_FALSE(sent.contains(u"'1'"_s)) << sent.toStdString();
        const rtl::Variant value = lastCall().params.ParamByName(u"QBE_P1"_s).Value();
        EXPECT_EQ(value.toString(), op == TOperadorQbe::Contiene
                                        ? u'%' + Upararep::qbe::escaparLike(typed) + u'%'
                                        : typed);
    }
    // LIKE's own wildcards in a typed value match themselves.
    qbe.Ejecutar({{u"NRO_CONT"_s, TOperadorQbe::Contiene, u"5%_!"_s, {}}});
    // A ! goes before each %, _ and !, so four characters become seven and the outer percent signs
    // are the only wildcards left. This literal also pins escaparLike, on which the loop above
    // relies for its expectation.
    EXPECT_EQ(lastCall().params.ParamByName(u"QBE_P1"_s).Value(), rtl::Variant(u"%5!%!_!!%"_s));
}

TEST_F(TQADBQbeTest, NamesOfItsOwnParametersNeverClashWithTheQuerys) {
    ds.SetCommandText(kBase + u"   AND A.COD_EMPL <> :QBE_P1 AND A.COD_CONC <> :QBE_EMPR \r\n"_s +
                      kOrder);
    ds.ParamByName(u"QBE_P1"_s).SetAsFloat(0);
    ds.ParamByName(u"QBE_EMPR"_s).SetAsInteger(0);
    // Bound again because the text has changed. The query already uses both usual names, so the
    // company parameter becomes QBE_EMPR1 and the condition skips QBE_P1 for QBE_P2.
    qbe.SetDataset(&ds);
    qbe.Ejecutar({{u"COD_CONC"_s, TOperadorQbe::Igual, u"2"_s, {}}});
    EXPECT_TRUE(lastCall().commandText.contains(u"(A.COD_EMPR = :QBE_EMPR1)"_s));
    EXPECT_TRUE(lastCall().commandText.contains(u"(A.COD_CONC = :QBE_P2)"_s));
    // Had the names clashed, the condition's 2 would have replaced this 0 and changed the query's
    // own filter.
    EXPECT_EQ(lastCall().params.ParamByName(u"QBE_P1"_s).Value(), rtl::Variant(0.0));
}

TEST_F(TQADBQbeTest, ValuesAreReadByTheFieldsTypeOrRefusedInSpanish) {
    struct Case {
        const char* what;
        TCondicionQbe condition;
        rtl::Variant value; // of QBE_P1 when accepted
        QString message;    // when refused
    };
    // An empty message marks an accepted case. The blanks around 12 are dropped, 1500,25 is read
    // as 1500.25, and 31/02/2024 is refused although it has the shape of a date. The long value
    // has 120,001 characters and is quoted as 79 nines and an ellipsis, 80 characters in all.
    const Case cases[] = {
        {"whole number", {u"COD_CONC"_s, TOperadorQbe::Menor, u" 12 "_s, {}}, 12, {}},
        {"decimal comma", {u"VAL_ACUM"_s, TOperadorQbe::Igual, u"1500,25"_s, {}}, 1500.25, {}},
        {"short date",
         {u"FEC_ACUM"_s, TOperadorQbe::Igual, u"15/03/2024"_s, {}},
         rtl::Variant(rtl::EncodeDate(2024, 3, 15)),
         {}},
        {"text as typed",
         {u"NRO_CONT"_s, TOperadorQbe::Igual, u"D'ONOFRIO-05"_s, {}},
         u"D'ONOFRIO-05"_s,
         {}},
        {"not a whole number",
         {u"COD_CONC"_s, TOperadorQbe::Igual, u"1,5"_s, {}},
         {},
         u"El valor \"1,5\" no es un número entero válido para el campo Concepto"_s},
        {"not a number",
         {u"VAL_ACUM"_s, TOperadorQbe::Igual, u"diez"_s, {}},
         {},
         u"El valor \"diez\" no es un número válido para el campo Valor"_s},
        {"not a date",
         {u"FEC_ACUM"_s, TOperadorQbe::Igual, u"31/02/2024"_s, {}},
         {},
         u"El valor \"31/02/2024\" no es una fecha válida para el campo Fecha Acumula"_s},
        {"between needs both ends",
         {u"COD_CONC"_s, TOperadorQbe::Entre, u"1"_s, {}},
         {},
         u"El valor \"\" no es un número entero válido para el campo Concepto"_s},
        {"patterns on text only",
         {u"COD_CONC"_s, TOperadorQbe::Contiene, u"1"_s, {}},
         {},
         u"Las condiciones \"empieza por\" y \"contiene\" solo se aplican a campos de texto: "
         "Concepto"_s},
        {"an excluded field",
         {u"NOM_CONC"_s, TOperadorQbe::Igual, u"x"_s, {}},
         {},
         u"El campo \"NOM_CONC\" no se puede consultar"_s},
        {"a hidden field",
         {u"COD_EMPR"_s, TOperadorQbe::Igual, u"2"_s, {}},
         {},
         u"El campo \"COD_EMPR\" no se puede consultar"_s},
        {"a calculated field",
         {u"NOMBRE"_s, TOperadorQbe::Igual, u"x"_s, {}},
         {},
         u"El campo \"NOMBRE\" no se puede consultar"_s},
        // A 120,000-character value made a 120,074-character message, and an
        // escape sequence in it went to the terminal as it was.
        {"a long value is quoted short",
         {u"COD_CONC"_s, TOperadorQbe::Igual, QString(120000, u'9') + u"x"_s, {}},
         {},
         u"El valor \""_s + QString(79, u'9') +
             u"…\" no es un número entero válido para el campo Concepto"_s},
        {"control characters are shown escaped",
         {u"COD_CONC"_s, TOperadorQbe::Igual, u"1\x1b[2J\n2"_s, {}},
         {},
         u"El valor \"1\\x1B[2J\\n2\" no es un número entero válido para el campo Concepto"_s},
        {"so is a field name",
         {u"\x1b]0;titulo\x07"_s, TOperadorQbe::Igual, u"1"_s, {}},
         {},
         u"El campo \"\\x1B]0;titulo\\x07\" no se puede consultar"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calls of earlier cases would otherwise spoil the checks on the number of calls.
        server.calls.clear();
        if (c.message.isEmpty()) {
            qbe.Ejecutar({c.condition});
            ASSERT_EQ(server.calls.size(), 1u);
            EXPECT_EQ(lastCall().params.ParamByName(u"QBE_P1"_s).Value(), c.value);
            continue;
        }
        try {
            qbe.Ejecutar({c.condition});
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // Values are checked before anything is sent. The first refused case starts with the data
        // set still open from the accepted case before it, so finding it inactive shows that a
        // refused run closes it.
        EXPECT_TRUE(server.calls.empty());
        EXPECT_FALSE(ds.Active());
    }
}

// Both failures happen after the new conditions are in the text, so the old text, parameters and
// condition list have to be put back.
TEST_F(TQADBQbeTest, AFailureLeavesTheDataSetClosedWithItsLastText) {
    // The last successful run's text and parameters stay, so that readers of
    // the command text see the conditions of the rows last shown.
    qbe.Ejecutar({{u"COD_CONC"_s, TOperadorQbe::Igual, u"1"_s, {}}});
    const QString opened = ds.CommandText();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString message;
    };
    // The order counts: the second case removes the handler of the first, which would otherwise
    // refuse again before the server is asked.
    const Case cases[] = {
        {"the handler refuses",
         [&] {
             qbe.OnSetupParametros = [] {
                 throw rtl::Exception(u"Fechas no válidas"_s);
             };
         },
         u"Fechas no válidas"_s},
        {"the server refuses",
         [&] {
             qbe.OnSetupParametros = nullptr;
             server.failAfter(u"DtsPX"_s, 1, u"se cayó la conexión"_s);
         },
         u"se cayó la conexión"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        try {
            qbe.Ejecutar({{u"COD_EMPL"_s, TOperadorQbe::Igual, u"200"_s, {}}});
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_FALSE(ds.Active());
        EXPECT_EQ(ds.CommandText(), opened);
        // 1 belongs to the successful run; without the restore the 200 of the failed run would
        // stand here beside a text that names COD_CONC.
        EXPECT_EQ(ds.Params().FindParam(u"QBE_P1"_s)->Value(), rtl::Variant(1));
        EXPECT_EQ(qbe.Condiciones().front().Campo, u"COD_CONC"_s);
    }
}

TEST_F(TQADBQbeTest, ADataSetWithoutFieldsIsAskedForItsColumnsWithTheConditionThatSelectsNoRow) {
    data::SClientDataSet bare(u"QryBare"_s);
    bare.SetRemoteServer(&server);
    bare.SetProviderName(u"DtsPX"_s);
    bare.SetCommandText(kBase + kOrder);
    qbe.SetDataset(&bare);
    qbe.Qquery(u"And 1=0"_s);

    const auto fields = qbe.CamposConsultables();
    ASSERT_EQ(server.calls.size(), 1u);
    // The leading And is dropped and the rest becomes a condition line in parentheses. The company
    // code is still set, but this request for columns carries no condition on it.
    EXPECT_EQ(lastCall().commandText, kBase + u"   AND (1=0) \r\n"_s + kOrder);
    EXPECT_FALSE(bare.Active()) << "the data set itself is not opened";
    QStringList names;
    for (const auto& f : fields)
        names << f.Nombre;
    // COD_EMPR is offered here because it was the persistent field that hid it. The exclusion of
    // NOM_CONC belongs to the query object and still holds, which leaves six of the seven columns.
    EXPECT_EQ(names, QStringList({u"COD_EMPR"_s, u"COD_EMPL"_s, u"NRO_CONT"_s, u"VAL_ACUM"_s,
                                  u"FEC_ACUM"_s, u"COD_CONC"_s}));
    EXPECT_EQ(fields[2].Columna, u"A.NRO_CONT"_s);
}

// EjecutarFiltro returns an empty string on success and the message, not an exception, on failure.
// The two refusals differ in effect: a text without = is caught before the run and leaves the rows
// open, while the value uno is caught within the run and leaves the data set closed.
TEST_F(TQADBQbeTest, AProgramDrivingTheWindowGetsTheMessageBack) {
    EXPECT_EQ(qbe.EjecutarFiltro({u"COD_CONC=1"_s, u"NRO_CONT=C1"_s}), QString());
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(lastCall().commandText.contains(u"(A.NRO_CONT = :QBE_P2)"_s));
    EXPECT_EQ(qbe.EjecutarFiltro({u"COD_CONC"_s}),
              u"La condición \"COD_CONC\" no tiene la forma CAMPO=VALOR"_s);
    EXPECT_TRUE(ds.Active()) << "refused before anything was touched";
    EXPECT_EQ(qbe.EjecutarFiltro({u"COD_CONC=uno"_s}),
              u"El valor \"uno\" no es un número entero válido para el campo Concepto"_s);
    EXPECT_FALSE(ds.Active());
}

// The true passed to Inicializar is what Auditoria returns afterwards, while the conditions of the
// finished run are gone.
TEST_F(TQADBQbeTest, InicializarForgetsTheConditionsAndKeepsTheAuditFlag) {
    qbe.Ejecutar({{u"COD_CONC"_s, TOperadorQbe::Igual, u"1"_s, {}}});
    qbe.Inicializar(true);
    EXPECT_TRUE(qbe.Condiciones().empty());
    EXPECT_TRUE(qbe.Auditoria());
}
