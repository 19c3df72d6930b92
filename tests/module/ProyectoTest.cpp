#include "module/Proyecto.h"

#include "ExceptionRecorder.h"
#include "FakeNomina.h"
#include "GroupingFixture.h"
#include "baseform/TfrmFormaReporte.h"
#include "baseform/Upararep.h"
#include "module/CNmVosel.h"
#include "report/DNmVosel.h"
#include "report/UNmVosel.h"
#include "reportkit/PreviewWindow.h"
#include "rtl/Exceptions.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <thread>

using namespace Qt::StringLiterals;
using namespace Upararep;
using CNmVosel::SepararParametros;

namespace {

QStringList entries(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* t : texts)
        list.append(QString::fromUtf8(t));
    return list;
}

// The project unit's load as such: the forms reach a fake server with the
// two companies instead of the database the context names.
class ProyectoTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakenomina::agregarEmpresas(server_);
        // Registers the fake by address; server_ is a fixture member and so outlives every form
        // that uses it.
        SustituirServidorRemoto(&server_);
    }
    void TearDown() override {
        // Unloads first, while the fake is still in place for whatever the forms do on their way
        // out.
        QTiUnLoadDll();
        SustituirServidorRemoto(nullptr);
        // An empty optional means that no list was made, which is different from a list without
        // entries.
        gSlParams.reset();
        gStParHpv.clear();
    }

    // The alias names a file that is not opened, because the fake answers instead.
    static QtiWindowHandle load(const char16_t* extra,
                                const char16_t* versionDate = u"1.0;01/01/2024") {
        return QTiLoadDllW(0, u"sqlite", u"demo.sqlite", u"srv", u"ana", u"s3cr3t", u"7", extra,
                           versionDate);
    }

    FakeRemoteServer server_;
};

} // namespace

TEST_F(ProyectoTest, SepararParametrosSplitsAndTakesOutTheFirstAndCondition) {
    struct Case {
        const char* what;
        const char* text;
        QStringList list;
        const char* condition;
    };
    const Case cases[] = {
        {"blank-separated", "a=1 b=2", entries({"a=1", "b=2"}), ""},
        {"a quoted condition comes back whole", "a=1  \"AND COD_EMPL = 5\"", entries({"a=1"}),
         "AND COD_EMPL = 5"},
        {"unquoted, only the word AND moves", "x=1 AND y=2", entries({"x=1", "y=2"}), "AND"},
        {"every AND entry leaves, the first stays", "and1 \"and z\" q", entries({"q"}), "and1"},
        {"ANDES moves as well", "ANDES=3 k", entries({"k"}), "ANDES=3"},
        {"a quoted part ends at its quote", "p1 \"q r s\"t u", entries({"p1", "q r s", "t", "u"}),
         ""},
        {"an unclosed quote gives an empty entry", "\"abc", entries({"", "abc"}), ""},
        {"runs of blanks and edge controls", "\t a   b \r\n", entries({"a", "b"}), ""},
        // Leading blanks make no empty first entry.
        {"leading blanks", "   a=1", entries({"a=1"}), ""},
        // A quote inside a word ends the word and opens a quoted part.
        {"quote inside a word", "ab\"c d\"e", entries({"ab", "c d", "e"}), ""},
        {"quote inside a word, AND part", "k=1\"and x=2\"", entries({"k=1"}), "and x=2"},
        {"only a condition", "\"AND a=1\"", QStringList(), "AND a=1"},
        {"letters beyond ASCII", "año=2024 Ñandú", entries({"año=2024", "Ñandú"}), ""},
        // Only a blank or a double quote ends a word: a tab inside one stays.
        {"a tab inside a word", "a\tb c", entries({"a\tb", "c"}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString text = QString::fromUtf8(c.text);
        gStParHpv = u"previous"_s;
        SepararParametros(text);
        ASSERT_TRUE(gSlParams.has_value());
        EXPECT_EQ(*gSlParams, c.list);
        EXPECT_EQ(gStParHpv, QString::fromUtf8(c.condition));
        EXPECT_TRUE(text.isEmpty()) << "the text is consumed";
    }
}

TEST_F(ProyectoTest, SepararParametrosOnTheConditionVariableItself) {
    // The load splits gStParHpv in place: the variable ends as the condition.
    gStParHpv = u"a=1 \"AND b=2\""_s;
    // Input and result share one variable here. The source text has to be used up before the
    // condition is stored, or emptying it would erase the condition.
    SepararParametros(gStParHpv);
    EXPECT_EQ(gStParHpv, u"AND b=2"_s);
    EXPECT_EQ(*gSlParams, QStringList{u"a=1"_s});
}

TEST_F(ProyectoTest, ExtraParametersBeyondAnySixteenBitCounterArriveWhole) {
    // 12,000 entries (about 84,000 characters) and a single 40,000-character
    // word: nothing may be cut, and a condition far past 32,767 is found.
    QString many;
    // Each round adds nine characters, such as "p00000=0 ", with the index padded to five digits;
    // 12,000 rounds make 108,000.
    for (int i = 0; i < 12000; ++i)
        many += u"p%1=%2 "_s.arg(i, 5, 10, QChar(u'0')).arg(i % 10);
    many += u"\"AND z = 1\""_s;
    ASSERT_GT(many.size(), 80000);
    const QString word(40000, u'w');
    const QString text = many + u' ' + word;

    // The pointer stays valid for the call because text lives to the end of the test.
    load(reinterpret_cast<const char16_t*>(text.utf16()));
    ASSERT_TRUE(gSlParams.has_value());
    // The 12,000 pairs and the long word; the quoted AND entry between them has been moved out.
    ASSERT_EQ(gSlParams->size(), 12001);
    EXPECT_EQ(gSlParams->front(), u"p00000=0"_s);
    EXPECT_EQ((*gSlParams)[11999], u"p11999=9"_s);
    EXPECT_EQ(gSlParams->back(), word);
    EXPECT_EQ(gStParHpv, u"AND z = 1"_s);
}

TEST_F(ProyectoTest, SepararVersionFechaSplitsAtTheFirstSemicolon) {
    struct Case {
        const char* text;
        const char* version;
        const char* date;
    };
    const Case cases[] = {
        {"20.0.1.2;04/12/2020", "20.0.1.2", "04/12/2020"},
        {"20.0.1.2", "20.0.1.2", ""},                // no semicolon: all version
        {"1.0;04/12/2020;x", "1.0", "04/12/2020;x"}, // more than one: the rest is the date
        {";04/12/2020", "", "04/12/2020"},
        {"1.0;", "1.0", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both start with a value that no row expects, so an output left unassigned fails the
        // comparison.
        QString version = u"old"_s, date = u"old"_s;
        CNmVosel::SepararVersionFecha(QString::fromUtf8(c.text), version, date);
        EXPECT_EQ(version, QString::fromUtf8(c.version));
        EXPECT_EQ(date, QString::fromUtf8(c.date));
    }
}

TEST_F(ProyectoTest, LoadHandsTheContextToTheBasePackage) {
    // Each argument has its own value, so two of them swapped would show in the comparisons below.
    const QtiWindowHandle handle =
        QTiLoadDllW(0, u"postgresql", u"nomina", u"db.example", u"ana", u"pa ss", u"0001",
                    u"x=1 \"AND COD_EMPL = 5\"", u"20.0.1.2;04/12/2020");
    EXPECT_EQ(gStProtocolo, u"postgresql"_s);
    EXPECT_EQ(gStAliasCnx, u"nomina"_s);
    EXPECT_EQ(gStParSrv, u"db.example"_s);
    EXPECT_EQ(gStParUsu, u"ana"_s);
    // Only the extra parameters are split at blanks; a blank in the password stays.
    EXPECT_EQ(gStParPas, u"pa ss"_s);
    // The company is kept as text, so its leading zeros survive.
    EXPECT_EQ(gStParEmp, u"0001"_s);
    EXPECT_EQ(gStParHpv, u"AND COD_EMPL = 5"_s);
    EXPECT_EQ(*gSlParams, QStringList{u"x=1"_s});
    EXPECT_EQ(gStVersionCliente, u"20.0.1.2"_s);
    EXPECT_EQ(gStFechaCliente, u"04/12/2020"_s);
    // These five server texts are not among the arguments; the load supplies them itself.
    EXPECT_EQ(gStServerGUID, u"{D49079FD-7226-4FC0-A9AE-1CAAB9AA1706}"_s);
    EXPECT_EQ(gStServerName, u"QNmVosel.QNmVoselDmr"_s);
    EXPECT_EQ(gStServerGUIDNet, u"{CA1AD007-E0C2-40CC-96ED-90868A07D600}"_s);
    EXPECT_EQ(gStServerNameNet, u"QNmVoselBD.QNmVosel"_s);
    EXPECT_EQ(gStPublicKeyToken, u"5a0d27c4b91f6e02"_s);
    ASSERT_NE(CNmVosel::gFrmReporte, nullptr);
    EXPECT_EQ(QWidget::find(WId(handle)), CNmVosel::gFrmReporte);
}

TEST_F(ProyectoTest, BlankOrMissingExtraParametersLeaveTheListAlone) {
    load(u"  \t ");
    EXPECT_FALSE(gSlParams.has_value()) << "no list is made";
    // Text made only of blanks is not passed through the splitter, which would have emptied it.
    EXPECT_EQ(gStParHpv, u"  \t "_s) << "the blanks stay";
    QTiUnLoadDll();

    // Null texts read as empty: a load with nothing but nulls still works.
    const QtiWindowHandle handle =
        QTiLoadDllW(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(QWidget::find(WId(handle)), nullptr);
    EXPECT_FALSE(gSlParams.has_value());
    EXPECT_TRUE(gStParHpv.isEmpty());
    EXPECT_TRUE(gStProtocolo.isEmpty());
    EXPECT_TRUE(gStVersionCliente.isEmpty());
    EXPECT_TRUE(gStFechaCliente.isEmpty());
}

TEST_F(ProyectoTest, SecondLoadKeepsTheFirstSetAndContext) {
    const QtiWindowHandle first = load(u"a=1");
    ASSERT_EQ(vcl::Application().ComponentCount(), 5);
    // Every text differs from the first load, so any value taken over from this call would show.
    const QtiWindowHandle second =
        QTiLoadDllW(0, u"other", u"other", u"other", u"other", u"other", u"other", u"b=2", u"9;9");
    EXPECT_EQ(second, first);
    EXPECT_EQ(vcl::Application().ComponentCount(), 5);
    EXPECT_EQ(gStProtocolo, u"sqlite"_s);
    // The extra parameters are not split again either: b=2 leaves no trace.
    EXPECT_EQ(*gSlParams, QStringList{u"a=1"_s});
}

TEST_F(ProyectoTest, SecondUnloadDoesNothingAndALaterLoadStartsAfresh) {
    load(u"");
    QTiUnLoadDll();
    // The global pointer has to be null after an unload; otherwise the sizing calls below would
    // reach a freed form.
    EXPECT_EQ(CNmVosel::gFrmReporte, nullptr);
    EXPECT_EQ(vcl::Application().ComponentCount(), 0);
    QTiUnLoadDll();
    CambiarTamano(100, 100); // outside the contract, and harmless
    CambiarAltura(100);

    // Loading again builds a full set of five, not the remains of the first one.
    const QtiWindowHandle again = load(u"");
    EXPECT_EQ(vcl::Application().ComponentCount(), 5);
    EXPECT_EQ(QWidget::find(WId(again)), CNmVosel::gFrmReporte);
}

TEST_F(ProyectoTest, LoadOffTheInterfaceThreadIsRefusedNotACrash) {
    // Widgets made on another thread abort the process; the host is told instead.
    QString message;
    // The exception is caught inside the thread, since one that escapes a thread function ends the
    // process. Joining at once makes it safe to read message afterwards.
    std::thread([&message] {
        try {
            load(u"");
        } catch (const rtl::Exception& e) {
            message = e.message();
        }
    }).join();
    EXPECT_EQ(message, u"El módulo debe llamarse desde el hilo de interfaz de un programa que ya "
                       "creó su QApplication."_s);
    // Nothing was created, so the refusal comes before the first component is made.
    EXPECT_EQ(CNmVosel::gFrmReporte, nullptr);
    EXPECT_EQ(vcl::Application().ComponentCount(), 0);
}

TEST_F(ProyectoTest, AnUnloadAskedForDuringTheReportCommandFreesNothingUntilTheCommandHasReturned) {
    // A host that closed its window while the report grouped its amounts
    // unloaded the module from inside the grouping's message pump: the data
    // module and the parameter form were freed under the report command,
    // which went on using them (the sanitizer build reports a
    // heap-use-after-free). The unload must wait for the command, cancel it at
    // its next pump, and take the window out of the host's at once.
    struct Case {
        const char* what;
        bool fromAnEvent; // the host's close comes as an event the pump handles
        int lookups;      // pension-fund lookups sent before the command stopped
    };
    const Case cases[] = {
        {"the host's window closes in the pump after the statement", true, 0},
        {"the host unloads while the first line's pension fund is looked up", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int lookups = 0;
        server_.setHandler(u"DtsPAgrRepor"_s, [&c](const QString&, const data::TParams&) {
            if (c.fromAnEvent)
                QTimer::singleShot(0, [] { QTiUnLoadDll(); });
            return grouping::tablaEstandar(
                {{101, u"C1"_s, u"I"_s, 1, grouping::fecha(2024, 3, 15), 100},
                 {102, u"C2"_s, u"I"_s, 1, grouping::fecha(2024, 3, 15), 200}});
        });
        server_.setHandler(u"DtsPNmEntid"_s, [&](const QString&, const data::TParams&) {
            if (++lookups == 1 && !c.fromAnEvent)
                QTiUnLoadDll();
            return FakeTable{{{u"COD_ENTI"_s, data::FieldType::SmallInt},
                              {u"COD_SUCU"_s, data::FieldType::SmallInt},
                              {u"NIT_ENTI"_s, data::FieldType::Float},
                              {u"NOM_ENTI"_s, data::FieldType::FixedChar, 40}},
                             {}};
        });
        load(u"");
        UNmVosel::TFrmNmVosel* form = UNmVosel::FrmNmVosel;
        ASSERT_NE(form, nullptr);
        const QPointer<QWidget> formGuard(form);
        auto host = std::make_unique<QWidget>();
        form->setParent(host.get()); // embedded, as a host does
        form->EdtFecInic->setText(rtl::DateToStr(grouping::fecha(2024, 3, 1)));
        form->EdtFecFina->setText(rtl::DateToStr(grouping::fecha(2024, 3, 31)));
        const QSize size = form->size();
        ExceptionRecorder recorder;

        form->BitBtnPrelimin->click();
        EXPECT_EQ(vcl::Application().ComponentCount(), 5) << "nothing freed under the command";
        ASSERT_TRUE(formGuard);
        EXPECT_EQ(form->parentWidget(), nullptr) << "out of the host's window at once";
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(lookups, c.lookups) << "the command stops at its next pump";
        EXPECT_EQ(DNmVosel::DtmNmVosel->frxRptEstandar.PreviewWindow(), nullptr)
            << "no report shown";
        EXPECT_EQ(CNmVosel::gFrmReporte, nullptr);
        CambiarTamano(10, 10);
        EXPECT_EQ(form->size(), size) << "sizing after the unload does nothing";
        try {
            load(u"");
            ADD_FAILURE() << "a load while the unload waits was accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.message(), u"El módulo todavía se está descargando. Cárguelo de nuevo "
                                   "cuando la descarga haya terminado."_s);
        }
        host.reset(); // the host may destroy its window once the unload returned
        ASSERT_TRUE(formGuard);

        QCoreApplication::processEvents();
        EXPECT_FALSE(formGuard) << "freed once the command has returned";
        EXPECT_EQ(vcl::Application().ComponentCount(), 0);
        EXPECT_EQ(DNmVosel::DtmNmVosel, nullptr);
        EXPECT_EQ(recorder.messages, QStringList()) << "a cancelled report shows no message";
        EXPECT_NE(load(u""), QtiWindowHandle(0)) << "a new load works afterwards";
        QTiUnLoadDll();
    }
}
