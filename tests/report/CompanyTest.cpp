// Changing the company: the base form's record and code, then the lookups
// that give the employee-code mask and the company attribute.
#include "ReportFixture.h"
#include "data/SClientDataSet.h"

#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace UNmVosel;

namespace {

// Adds the step these tests repeat, a user's choice in the company list, to what the report
// fixture prepares.
class CompanyTest : public ReportFixture {
protected:
    // Moving the index from code does not emit QComboBox's activated signal, so it is emitted by
    // hand. This also lets a test choose the same index twice and still run the form's handler the
    // second time.
    void elegir(int index) {
        form->cmbEmpresa->setCurrentIndex(index);
        emit form->cmbEmpresa->activated(index);
    }
};

} // namespace

TEST_F(CompanyTest, TheListHoldsEveryCompanyAndTheFirstIsChosenWithoutLookups) {
    ASSERT_EQ(form->cmbEmpresa->count(), 2);
    // In this data a company's code is its index plus one. The failure test below relies on that
    // when it turns a code back into an index.
    EXPECT_EQ(form->cmbEmpresa->itemData(1).toInt(), 2);
    EXPECT_EQ(form->cmbEmpresa->currentIndex(), 0);
    EXPECT_EQ(form->CdsGnEmpre->FieldByName(u"NOM_EMPR"_s).AsString(), u"NOMINA DEMO S.A."_s);
    for (const char16_t* field :
         {u"COD_EMPR", u"INI_EMPR", u"NOM_EMPR", u"BMP_REPO", u"NIT_EMPR", u"PAI_EMPR"})
        EXPECT_NE(form->CdsGnEmpre->FindField(QString::fromUtf16(field)), nullptr);
    EXPECT_EQ(gSmIndEmpr, 0) << "values come with the first change";
    EXPECT_TRUE(gStMascEmpl.isEmpty());
    EXPECT_EQ(llamadas(u"DtsPNmParco"_s), 0);
}

TEST_F(CompanyTest, EachChangeGivesTheCountrysMaskAndTheCompanyAttribute) {
    struct Case {
        int index;
        int code;
        QString mask;
        int attribute;
    };
    // The form starts on index 0, so company 2 comes first and both rows are real changes. The
    // second row also proves that an empty mask gives way to a filled one.
    const Case cases[] = {
        {1, 2, QString(), 3},   // a country without a row: no mask
        {0, 1, u"000000"_s, 6}, // six digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        elegir(c.index);
        EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(u'\n').toStdString();
        EXPECT_EQ(vcl::Application().Tag(), c.code);
        EXPECT_EQ(form->DBQbe1->CodigoEmpresa(), QString::number(c.code));
        EXPECT_EQ(form->CdsGnEmpre->FieldByName(u"COD_EMPR"_s).AsInteger(), c.code);
        EXPECT_EQ(gStMascEmpl, c.mask);
        EXPECT_EQ(gSmIndEmpr, c.attribute);
        // The parameter is read by position, because QryGnPapai calls it COD_EMPR while the other
        // two call it PCODEMPR.
        for (const data::SClientDataSet* q : {&dm->QryNmParco, &dm->QryNmPcesa, &dm->QryGnPapai})
            EXPECT_EQ(q->Params()[0].Value(), rtl::Variant::fromSmallInt(std::int16_t(c.code)))
                << q->Name().toStdString();
    }
    // The loop ends on company 1, so the row read here is that company's.
    EXPECT_EQ(dm->QryNmParco.FieldByName(u"cod_suel"_s).AsInteger(), 1);
}

TEST_F(CompanyTest, TheSameCompanyAgainReopensNoLookup) {
    elegir(0);
    // Counted after the first choice, so the difference checked below covers the second one alone.
    const int before = int(server.calls.size());
    // A marker value: finding the real mask afterwards proves that the second choice writes it
    // again.
    gStMascEmpl = u"x"_s;
    elegir(0);
    EXPECT_EQ(llamadas(u"DtsPNmParco"_s) + llamadas(u"DtsPNmPcesa"_s) + llamadas(u"DtsPGnPapai"_s),
              3)
        << "only the first change asked";
    EXPECT_EQ(int(server.calls.size()), before + 1) << "only the company's record";
    EXPECT_EQ(gStMascEmpl, u"000000"_s) << "set again from the open row";
}

TEST_F(CompanyTest, AChangeClosesTheGridsQueryOfThePreviousCompany) {
    form->EdtFecInic->setText(u"01/03/2024"_s);
    form->EdtFecFina->setText(u"31/03/2024"_s);
    consultar();
    elegir(1);
    EXPECT_FALSE(dm->QryPreno.Active());
    consultar();
    const auto& sent = ultimaLlamada(u"DtsPPreno"_s);
    // The text holds only a parameter marker, so the company's value has to be checked apart,
    // among the parameters sent.
    EXPECT_TRUE(sent.commandText.contains(u"(A.COD_EMPR = :QBE_EMPR)"_s));
    EXPECT_EQ(sent.params.ParamByName(u"QBE_EMPR"_s).Value(), rtl::Variant(2));
}

TEST_F(CompanyTest, AFailureReachesTheUserAndKeepsWhatWasThere) {
    elegir(0);
    struct Case {
        const char* what;
        QString provider; // the one that fails
        int tagAfter;     // the base form goes back only when the company's record fails
    };
    // When the record fails, the tag stays at 1 and the list at index 0. When a lookup fails, the
    // change to company 2 stands, with index 1, though the mask and attribute remain those of
    // company 1.
    const Case cases[] = {
        {"the company's record", u"DtsPGnEmpre"_s, 1},
        {"a lookup", u"DtsPGnPapai"_s, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from company 1 again; otherwise the second would inherit the state the
        // first one left.
        elegir(0);
        recorder.messages.clear();
        server.failOnce(c.provider, u"el servidor no responde"_s);
        elegir(1);
        EXPECT_EQ(recorder.messages, QStringList{u"el servidor no responde"_s});
        EXPECT_EQ(gStMascEmpl, u"000000"_s) << "the previous company's values stay";
        EXPECT_EQ(gSmIndEmpr, 6);
        EXPECT_EQ(vcl::Application().Tag(), c.tagAfter);
        EXPECT_EQ(form->cmbEmpresa->currentIndex(), c.tagAfter - 1);
        EXPECT_EQ(form->CdsGnEmpre->FieldByName(u"COD_EMPR"_s).AsInteger(), c.tagAfter);
    }
}
