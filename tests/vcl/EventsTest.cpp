#include "vcl/Events.h"

#include "ExceptionRecorder.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A form's handlers in the framework's style.
class Form : public QWidget {
public:
    Form() {
        // Items go in before the handlers are bound: filling an empty combo box moves its index
        // from -1 to 0 and emits the change signal, which would put an extra entry in both lists.
        Origen->addItems({u"Prenómina"_s, u"Acumulados"_s});
        vcl::bindEvent(Origen, &QComboBox::currentIndexChanged, this, &Form::OrigenClick);
        vcl::bindEvent(Origen, &QComboBox::currentIndexChanged, this, &Form::OrigenIndex);
        vcl::bindEvent(Reporte, &QPushButton::clicked, this, &Form::ReporteClick);
    }
    void OrigenClick(vcl::TObject* Sender) { senders.push_back(Sender); }
    void OrigenIndex(vcl::TObject* Sender, int index) {
        indexes.push_back(index);
        // A wrong sender adds -100, which makes the list differ from the expected {1}.
        if (Sender != Origen)
            indexes.push_back(-100);
    }
    void ReporteClick() {
        // Counted before the throw, so the counter shows how often the handler was entered.
        ++reports;
        throw rtl::Exception(u"La Fecha Inicial es mayor que la Fecha Final"_s);
    }

    QComboBox* Origen = new QComboBox(this);
    QPushButton* Reporte = new QPushButton(this);
    std::vector<QObject*> senders;
    std::vector<int> indexes;
    int reports = 0;
};

} // namespace

TEST(BindEvent, HandlerReceivesTheSenderAndTheSignalArgumentsItAsksFor) {
    Form form;
    form.Origen->setCurrentIndex(1);
    EXPECT_EQ(form.senders, std::vector<QObject*>{form.Origen});
    EXPECT_EQ(form.indexes, std::vector<int>{1});
}

TEST(BindEvent, ExceptionOfAHandlerIsShownAndStopsAtTheConnection) {
    // A handler that refuses must not take the emitting code (and Qt's event
    // loop) down with it; its message reaches the user, and the next click
    // runs the handler again.
    ExceptionRecorder recorder;
    Form form;
    EXPECT_NO_THROW(form.Reporte->click());
    EXPECT_NO_THROW(form.Reporte->click());
    EXPECT_EQ(form.reports, 2);
    EXPECT_EQ(recorder.messages, QStringList(2, u"La Fecha Inicial es mayor que la Fecha Final"_s));
}

TEST(BindEvent, LambdaHandlersAreGuardedAndEndWithTheirContext) {
    ExceptionRecorder recorder;
    QComboBox combo;
    combo.addItems({u"a"_s, u"b"_s, u"c"_s});
    // Held by pointer so that the test can destroy the context while the combo box still lives and
    // emits.
    auto context = std::make_unique<QObject>();
    std::vector<int> seen;
    vcl::bindEvent(&combo, &QComboBox::currentIndexChanged, context.get(), [&seen](int index) {
        seen.push_back(index);
        throw std::runtime_error("índice rechazado");
    });
    int senderCalls = 0;
    vcl::bindEvent(&combo, &QComboBox::activated, context.get(),
                   [&](vcl::TObject* Sender) { senderCalls += Sender == &combo; });

    combo.setCurrentIndex(2);
    // Changing the index by program does not emit `activated`, which Qt reserves for a user's
    // choice, so the test emits it itself.
    emit combo.activated(2);
    EXPECT_EQ(seen, std::vector<int>{2});
    EXPECT_EQ(senderCalls, 1);
    EXPECT_EQ(recorder.messages, QStringList{u"índice rechazado"_s});

    context.reset(); // the handlers' captures are gone with it: no call may follow
    // The index really changes, from 2 to 0, so the signal is emitted and the unchanged counts
    // prove the handlers are disconnected.
    combo.setCurrentIndex(0);
    emit combo.activated(0);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(senderCalls, 1);
}

TEST(Guard, HandsTheExceptionToTheDefaultHandling) {
    ExceptionRecorder recorder;
    bool after = false;
    vcl::guard([] { throw rtl::EConvertError(u"'abc' is not a valid integer value"_s); });
    // Reached because the first guard returned normally. A callable that does not throw simply
    // runs and adds no message.
    vcl::guard([&after] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_EQ(recorder.messages, QStringList{u"'abc' is not a valid integer value"_s});
}

TEST(Terminate, WithNoHandlerRunningActsAtOnceAndItsFailureGoesToTheCaller) {
    QStringList steps;
    vcl::Application().Terminate([&steps] { steps << u"freed"_s; });
    EXPECT_EQ(steps, QStringList{u"freed"_s});
    EXPECT_FALSE(vcl::Application().Terminated());
    EXPECT_THROW(vcl::Application().Terminate([] { throw rtl::Exception(u"no"_s); }),
                 rtl::Exception);
}

TEST(Terminate, AskedForFromAHandlersPumpWaitsUntilTheHandlerHasReturned) {
    // A host that closed its window while a handler pumped messages freed the
    // objects of that very handler under it. The request must cancel the
    // handler at its next pump, start no other handler, and act only once
    // nothing of the module is on the stack.
    ExceptionRecorder recorder;
    QStringList steps;
    auto owned = std::make_unique<Form>();
    Form* form = owned.get();
    auto* report = new QPushButton(form);
    auto* other = new QPushButton(form);
    vcl::bindEvent(other, &QPushButton::clicked, form, [&steps] { steps << u"other handler"_s; });
    vcl::bindEvent(report, &QPushButton::clicked, form, [&] {
        steps << u"handler starts"_s;
        QMetaObject::invokeMethod(
            form,
            [&] {
                vcl::Application().Terminate([&] {
                    steps << u"freed"_s;
                    owned.reset();
                });
                other->click();
                steps << u"asked"_s;
            },
            Qt::QueuedConnection);
        vcl::Application().ProcessMessages(); // the host's close arrives here
        steps << u"handler goes on after the pump"_s;
    });
    report->click();
    steps << u"click returned"_s;
    EXPECT_TRUE(vcl::Application().Terminated());
    EXPECT_TRUE(owned) << "nothing freed while the click is on the stack";
    QCoreApplication::processEvents();
    EXPECT_EQ(steps,
              (QStringList{u"handler starts"_s, u"asked"_s, u"click returned"_s, u"freed"_s}));
    EXPECT_FALSE(owned);
    EXPECT_FALSE(vcl::Application().Terminated());
    EXPECT_EQ(recorder.messages, QStringList()) << "a cancelled handler shows no message";
    EXPECT_EQ(vcl::Application().Running(), false);
}
