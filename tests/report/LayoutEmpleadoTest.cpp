// The employee block of the month-by-concept layout and the data module's
// one-value lookup, on the fake server: what each lookup is asked (bound
// values, never spliced) and how its answer reaches the block.
#include "LayoutFixture.h"

using namespace Qt::StringLiterals;
using namespace RNmVosel;

namespace {

// Prints the employee block from one prepared row and checks both ends of each lookup: the call
// that reached the fake server and the text that landed on a label. A test fills the fixture's
// answer tables, calls preparar, then reads the labels of rpt, the printed pages or the recorded
// calls. Answer tables left empty stand for lookups that find nothing, which is how the fallbacks
// are reached. The last two tests call the data module's Buscar directly, without printing, to pin
// down its result and the state it leaves the query in.
class LayoutEmpleadoTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        // One row is enough to print a block. Its date lies inside the fixture's period of January
        // to May 2021, and the quote in its number puts the binding to the test.
        fila("I", 1, u"SUELDO"_s, QDate(2021, 1, 10), 1000, 45, u"O'NEIL-1"_s);
    }
    // A contract row: salary, position, cost centre, position name, dates,
    // activity.
    static std::vector<Variant> filaContrato(double sueldo, const char* actividad) {
        // The order must be that of kContrato, since values and columns are paired by position:
        // the three dates are FEC_INGR, FEC_DEJA and FEC_CONT.
        return {sueldo,
                u"C01"_s,
                u"VENTAS"_s,
                u"VENDEDOR"_s,
                rtl::fromQDate(QDate(2015, 2, 1)),
                rtl::fromQDate(QDate(2021, 8, 15)),
                QString::fromLatin1(actividad),
                rtl::fromQDate(QDate(2015, 1, 20))};
    }
    // Returns copies in the order of server.calls, so a test can tell the lookups apart by their
    // index.
    std::vector<FakeRemoteServer::Call> llamadasDe(const QString& provider) const {
        std::vector<FakeRemoteServer::Call> out;
        for (const auto& c : server.calls)
            if (c.provider == provider)
                out.push_back(c);
        return out;
    }
};

} // namespace

TEST_F(LayoutEmpleadoTest, TheBlockShowsTheRowAndTheContractLookup) {
    // The fake server picks the answer by the SQL text: NM_CONTR A gets contrato, AC_PLANT gets
    // tipoCargo, and other lookups on that provider get fondoPension.
    contrato = {filaContrato(2500000, "A")};
    tipoCargo = {{u"OP"_s}};
    fondoPension = {{u"AFP INTEGRA"_s}};
    const reportkit::PreparedReport r = preparar();
    struct Case {
        reportkit::TextObject* label;
        QString text;
    };
    // The position is the contract's because the amounts and the history are empty here, and
    // QRLabel23 stays blank because an active contract shows no end date.
    const Case cases[] = {
        {rpt->QRLNomEmpl, u"ANA PEREZ"_s},  {rpt->QRLblcod_empl, u"000045"_s},
        {rpt->QRLabel31, u"O'NEIL-1"_s},    {rpt->QRLabel18, u"2,500,000.00"_s},
        {rpt->QRLabel13, u"VENDEDOR"_s},    {rpt->QRLabel16, u"VENTAS"_s},
        {rpt->QRLabel27, u"2/1/2015"_s},    {rpt->QRLabel34, u"1/20/2015"_s},
        {rpt->QRLabel35, u"A"_s},           {rpt->QRLabel23, QString()},
        {rpt->QRLabel30, u"AFP INTEGRA"_s}, {rpt->QRLabel20, u"OP"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.label->text, c.text) << c.label->name().toStdString();
    // linea also returns what stands further right on the same line, so only the caption and the
    // name beside it are compared.
    EXPECT_EQ(linea(r, u"Empleado:"_s).mid(0, 2), (QStringList{u"Empleado:"_s, u"ANA PEREZ"_s}));
    EXPECT_EQ(countText(r, u"A.F.P.:"_s), 1);
}

TEST_F(LayoutEmpleadoTest, EveryLookupBindsItsValuesAndTheQuotedContractStaysOneValue) {
    contrato = {filaContrato(100, "A")};
    preparar();
    const auto temporales = llamadasDe(u"DtsPTemporal"_s);
    // The checks below go by index, so the order of the three lookups is part of what is tested.
    ASSERT_EQ(temporales.size(), 3u) << "contract, position type, pension fund";
    for (const auto& c : temporales) {
        SCOPED_TRACE(c.commandText.toStdString());
        EXPECT_FALSE(c.commandText.contains(u"O'NEIL"_s)) << "no value is spliced";
        EXPECT_FALSE(c.commandText.contains(u"45"_s));
        ASSERT_EQ(c.params.Count(), 3);
        EXPECT_EQ(c.params[0].Value(), Variant(1)) << "the company";
        EXPECT_EQ(c.params[1].Value(), Variant(45.0)) << "the employee";
    }
    EXPECT_EQ(temporales[0].params[2].AsString(), u"O'NEIL-1"_s);
    // This value is the COD_CARG of the contract row, so the contract lookup has to be answered
    // before this one can be asked.
    EXPECT_EQ(temporales[1].params[2].AsString(), u"C01"_s) << "the position code";
    EXPECT_EQ(temporales[2].params[2].AsString(), u"O'NEIL-1"_s);
    // The kind of fund is a constant written in the query, which is why three bound values are
    // enough.
    EXPECT_TRUE(temporales[2].commandText.contains(u"UPPER('AFP')"_s));
}

TEST_F(LayoutEmpleadoTest, ThePositionInThePeriodComesFromTheAmountsThenTheHistory) {
    struct Case {
        const char* name;
        std::vector<std::vector<Variant>> acumulado, historia;
        QString cargo;
    };
    const Case cases[] = {
        {"the amounts win over history and contract",
         {{u"C02"_s, u"SUPERVISOR"_s}},
         {{u"C03"_s, u"JEFE"_s}},
         u"SUPERVISOR"_s},
        {"without amounts, the first movement", {}, {{u"C03"_s, u"JEFE"_s}}, u"JEFE"_s},
        {"neither: the contract's", {}, {}, u"VENDEDOR"_s},
    };
    contrato = {filaContrato(100, "A")};
    // The answers change between prints of the same report, so each print must replace the label's
    // text: SUPERVISOR, then JEFE, then VENDEDOR.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cargoAcumulado = c.acumulado;
        cargoHistoria = c.historia;
        preparar();
        EXPECT_EQ(rpt->QRLabel13->text, c.cargo);
    }
    // The last case has no amounts, so its print had to ask the history; the call carries the
    // fixture's period as its bounds.
    const FakeRemoteServer::Call& hicar = ultimaLlamada(u"DtsPNmHicar"_s);
    EXPECT_EQ(hicar.params.ParamByName(u"P_NRO_CONT"_s).AsString(), u"O'NEIL-1"_s);
    EXPECT_EQ(hicar.params.ParamByName(u"P_FEC_INIC"_s).AsDateTime(),
              rtl::fromQDate(QDate(2021, 1, 1)));
    EXPECT_EQ(hicar.params.ParamByName(u"P_FEC_FINA"_s).AsDateTime(),
              rtl::fromQDate(QDate(2021, 5, 31)));
}

TEST_F(LayoutEmpleadoTest, ThePositionIsLookedUpInTheChosenSourcesTable) {
    const char* const tablas[] = {"NM_PRENO A,BI_CARGO B ", "NM_ACUMU A,BI_CARGO B ",
                                  "NM_HACUM A,BI_CARGO B "};
    // The list index chooses the table: 0 reads NM_PRENO, 1 NM_ACUMU and 2 NM_HACUM.
    for (int origen = 0; origen < 3; ++origen) {
        SCOPED_TRACE(origen);
        form->CmbOrigen->setCurrentIndex(origen);
        preparar();
        const FakeRemoteServer::Call& c = ultimaLlamada(u"DtsPCargoAcumuPreno"_s);
        // Only the second line of the query names the tables, so it is the one that changes with
        // the source.
        EXPECT_EQ(dm->QryCargoAcumuPreno.SQL()[1], QString::fromLatin1(tablas[origen]));
        // The lines are sent joined by CR LF, and the blanks at their ends count in this
        // comparison.
        EXPECT_TRUE(c.commandText.startsWith(u"SELECT A.COD_CARG,B.NOM_CARG FROM  \r\n"_s +
                                             QString::fromLatin1(tablas[origen])));
        EXPECT_EQ(c.params.ParamByName(u"P_COD_EMPR"_s).Value(), Variant(1));
        EXPECT_EQ(c.params.ParamByName(u"P_COD_EMPL"_s).Value(), Variant(45.0));
    }
}

TEST_F(LayoutEmpleadoTest, ACompanyOfAttributeSixNamesTheEndDateAndShowsThePositionType) {
    contrato = {filaContrato(100, "I")};
    tipoCargo = {{u"OP"_s}};
    struct Case {
        int index;
        QString caption;
        bool dependencia;
    };
    const Case cases[] = {
        {0, u"Fecha Cese:"_s, true},     // company 1, attribute 6
        {1, u"Fecha Novedad:"_s, false}, // company 2, attribute 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        elegirEmpresa(c.index);
        // Taken after the company is chosen, so the difference counts the lookups of this print
        // alone.
        const int antes = llamadas(u"DtsPTemporal"_s);
        const reportkit::PreparedReport r = preparar();
        EXPECT_EQ(rpt->QRLabel22->text, c.caption);
        EXPECT_EQ(countText(r, c.caption), 1);
        EXPECT_EQ(countText(r, u"Dependencia:"_s), c.dependencia ? 1 : 0);
        // The type is looked up for both companies, but it reaches the page only for the one with
        // attribute 6.
        EXPECT_EQ(countText(r, u"OP"_s), c.dependencia ? 1 : 0);
        EXPECT_EQ(llamadas(u"DtsPTemporal"_s) - antes, 3) << "the lookups run whatever the kind";
        EXPECT_EQ(rpt->QRLabel23->text, u"8/15/2021"_s) << "inactive: the termination date";
    }
}

TEST_F(LayoutEmpleadoTest, WithoutAContractTheBlockShowsAZeroSalaryAndNothingElse) {
    const reportkit::PreparedReport r = preparar();
    // A missing salary is formatted as zero, while the other fields stay blank.
    EXPECT_EQ(rpt->QRLabel18->text, u"0.00"_s);
    for (reportkit::TextObject* t :
         {rpt->QRLabel13, rpt->QRLabel16, rpt->QRLabel27, rpt->QRLabel34, rpt->QRLabel35,
          rpt->QRLabel23, rpt->QRLabel30, rpt->QRLabel20})
        EXPECT_TRUE(t->text.isEmpty()) << t->name().toStdString();
    // The position in the period has its own lookup, so it is shown even when the contract lookup
    // finds no row.
    cargoAcumulado = {{u"C02"_s, u"SUPERVISOR"_s}};
    preparar();
    EXPECT_EQ(rpt->QRLabel13->text, u"SUPERVISOR"_s);
}

TEST_F(LayoutEmpleadoTest, TheEmployeeCodeFollowsTheCountrysMask) {
    struct Case {
        QString mask;
        QString text;
    };
    // A mask pads but does not cut: 45 becomes 0045 under four zeros and stays 45 under a single
    // one. An empty mask leaves the number as it is.
    const Case cases[] = {{u"0000"_s, u"0045"_s}, {QString(), u"45"_s}, {u"0"_s, u"45"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask.toStdString());
        // Choosing a company sets this global, so it is replaced after SetUp has made that choice
        // and before the print reads it.
        UNmVosel::gStMascEmpl = c.mask;
        preparar();
        EXPECT_EQ(rpt->QRLblcod_empl->text, c.text);
    }
}

TEST_F(LayoutEmpleadoTest, AStartDateThatIsNoDateEndsThePrintWithTheConversionsMessage) {
    // Under the month-first English settings 31 is no month. The global start date is still valid,
    // so the error shows that the print converts the text of the edit.
    form->EdtFecInic->setText(u"31/31/2021"_s);
    try {
        preparar();
        FAIL() << "the print went on";
    } catch (const rtl::EConvertError& e) {
        EXPECT_TRUE(e.message().contains(u"31/31/2021"_s)) << e.message().toStdString();
    }
}

TEST_F(LayoutEmpleadoTest, BuscarGivesTheFirstColumnOrNullAndLeavesTheRowOpen) {
    contrato = {filaContrato(321, "A")};
    Variant resultado;
    // The fake server returns the whole contract row whatever the query selects, so the result is
    // 321 because SUE_BASI is the first column.
    dm->Buscar(u" SELECT A.SUE_BASI FROM NM_CONTR A WHERE A.COD_EMPR = :P1"_s, {Variant(1)},
               resultado);
    EXPECT_EQ(resultado, Variant(321.0));
    // The query stays open on its row, so a caller can read further columns without asking again.
    EXPECT_TRUE(form->QryTemporal->Active());
    EXPECT_EQ(form->QryTemporal->FieldByName(u"NOM_CCOS"_s).AsString(), u"VENTAS"_s);
    const FakeRemoteServer::Call& c = ultimaLlamada(u"DtsPTemporal"_s);
    EXPECT_EQ(c.params.ParamByName(u"P1"_s).Value(), Variant(1));

    contrato.clear();
    // The variable still holds 321 from the first call, so a lookup without rows has to overwrite
    // it with null.
    dm->Buscar(u" SELECT A.SUE_BASI FROM NM_CONTR A"_s, {}, resultado);
    EXPECT_TRUE(resultado.isNull());
}

TEST_F(LayoutEmpleadoTest, BuscarRefusesAValueWithoutParameterAfterClosing) {
    Variant resultado;
    // Leaves the query open first; otherwise finding it closed after the refusal would prove
    // nothing.
    dm->Buscar(u" SELECT A.SUE_BASI FROM NM_CONTR A"_s, {}, resultado);
    const int antes = llamadas(u"DtsPTemporal"_s);
    // The text has only P1, so the second value finds no parameter and the call throws.
    EXPECT_THROW(dm->Buscar(u" SELECT 1 FROM NM_CONTR A WHERE A.COD_EMPR = :P1"_s,
                            {Variant(1), Variant(2)}, resultado),
                 rtl::Exception);
    // The order inside Buscar shows in what remains: the old result is closed and the new text is
    // set, but the refusal comes before the query is opened.
    EXPECT_FALSE(form->QryTemporal->Active());
    EXPECT_EQ(form->QryTemporal->CommandText(),
              u" SELECT 1 FROM NM_CONTR A WHERE A.COD_EMPR = :P1"_s);
    EXPECT_EQ(llamadas(u"DtsPTemporal"_s), antes) << "nothing was sent";
}
