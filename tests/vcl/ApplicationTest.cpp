/*
 * Exercises the application object as owner of the forms and data modules it creates, as last stop
 * for exceptions and as pump of the event queue. The probe classes write their creation, handler
 * and destruction into one shared journal, and the tests compare that journal with the expected
 * order. The fixture empties the journal before a test and destroys the remaining components after
 * it, because the application object itself lives on from test to test. Message tests swap the
 * exception presenter for a recorder or a failing function.
 */
#include "vcl/Application.h"

#include "ExceptionRecorder.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <stdexcept>

using namespace Qt::StringLiterals;
using vcl::Application;

namespace {

QStringList journal; // what the probes did, in order

class Probe : public QObject {
public:
    explicit Probe(QString name)
        : name_(std::move(name)) {
        // Uses the member, because the parameter has already been moved from.
        journal.append(u"new "_s + name_);
    }
    ~Probe() override { journal.append(u"free "_s + name_); }

private:
    QString name_;
};

// Has no `DoCreate`, so it also shows that `CreateForm` accepts a class without a creation
// handler.
struct DataModuleProbe : Probe {
    DataModuleProbe()
        : Probe(QStringLiteral("data module")) {}
};
DataModuleProbe* DataModule = nullptr;

// Its creation handler reaches the object through the global reference, as
// the forms' handlers do.
struct FormProbe : QWidget {
    // Records which of the two outcomes it saw instead of asserting, so the journal comparison in
    // the test reports a reference that was set too late. It needs the data module to exist first.
    void DoCreate() {
        journal.append(DataModule && Form == this ? u"created, reference set"_s
                                                  : u"reference not set"_s);
    }
    // Being a widget and not a `Probe`, this class logs no "new" entry; its first trace is the one
    // from the creation handler.
    ~FormProbe() override { journal.append(QStringLiteral("free form")); }
    static inline FormProbe* Form = nullptr;
};

struct FailingProbe : Probe {
    FailingProbe()
        : Probe(QStringLiteral("failing")) {}
    void DoCreate() { throw rtl::Exception(QStringLiteral("No se pudo crear")); }
};
FailingProbe* Failing = nullptr;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    // Destroying the components here lets the next test start with a count of 0, even when an
    // assertion ended this one early.
    void TearDown() override { Application().DestroyComponents(); }
};

} // namespace

TEST_F(ApplicationTest, IsTheHostApplicationsChildAndReachableByItsMetaObject) {
    vcl::TApplication& application = Application(); // made on first use
    QObject* found =
        qApp->findChild<QObject*>(QStringLiteral("Application"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(found, &application);
    Application().SetTag(17);
    EXPECT_EQ(found->property("Tag").toInt(), 17);
    found->setProperty("Tag", 3);
    EXPECT_EQ(Application().Tag(), 3);
    // The tag would outlive the test, since the fixture destroys components but not the
    // application object.
    Application().SetTag(0);
}

TEST_F(ApplicationTest, CreateFormSetsTheReferenceBeforeTheCreationHandlerRuns) {
    // The data module comes first because the form's creation handler checks that its reference is
    // already set.
    auto* data = Application().CreateForm(DataModule);
    auto* form = Application().CreateForm(FormProbe::Form);
    EXPECT_EQ(DataModule, data);
    EXPECT_EQ(FormProbe::Form, form);
    EXPECT_EQ(journal, QStringList({u"new data module"_s, u"created, reference set"_s}));

    // Owned in creation order, visible through the meta-object as a host sees it.
    ASSERT_EQ(Application().ComponentCount(), 2);
    QObject* first = nullptr;
    QMetaObject::invokeMethod(&Application(), "Components", Q_RETURN_ARG(QObject*, first),
                              Q_ARG(int, 0));
    EXPECT_EQ(first, data);
    EXPECT_EQ(Application().Components(1), form);
    // Two components make 0 and 1 the valid indexes; one past the end and a negative index both
    // give null.
    EXPECT_EQ(Application().Components(2), nullptr);
    EXPECT_EQ(Application().Components(-1), nullptr);

    // The form is freed before the data module, which makes the data module's entry the last one
    // in the journal.
    vcl::FreeAndNil(FormProbe::Form);
    vcl::FreeAndNil(DataModule);
    EXPECT_EQ(FormProbe::Form, nullptr);
    EXPECT_EQ(DataModule, nullptr);
    EXPECT_EQ(Application().ComponentCount(), 0);
    vcl::FreeAndNil(DataModule); // a second free of a null reference does nothing
    EXPECT_EQ(journal.last(), u"free data module"_s);
}

TEST_F(ApplicationTest, FailedCreationHandlerFreesTheObjectAndLeavesTheReferenceNull) {
    try {
        Application().CreateForm(Failing);
        FAIL() << "the creation handler's exception must reach the caller";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No se pudo crear"));
    }
    EXPECT_EQ(Failing, nullptr);
    EXPECT_EQ(Application().ComponentCount(), 0);
    // The "free" entry shows that the half-created object was destroyed by the time the exception
    // had reached the caller.
    EXPECT_EQ(journal, QStringList({u"new failing"_s, u"free failing"_s}));
}

TEST_F(ApplicationTest, DestroyComponentsFreesTheLastCreatedFirst) {
    Application().CreateForm(DataModule);
    Application().CreateForm(FormProbe::Form);
    Application().DestroyComponents();
    // Skips the two creation entries, "new data module" and "created, reference set", and leaves
    // the destruction order.
    EXPECT_EQ(journal.mid(2), QStringList({u"free form"_s, u"free data module"_s}));
    EXPECT_EQ(Application().ComponentCount(), 0);
    // The references are the owner's business no more; clear them by hand.
    DataModule = nullptr;
    FormProbe::Form = nullptr;
}

TEST_F(ApplicationTest, DefaultHandlingShowsTheMessageOfAnyException) {
    struct Case {
        const char* what;
        std::exception_ptr error;
        QString shown;
    };
    const Case cases[] = {
        {"runtime exception", std::make_exception_ptr(rtl::EConvertError(u"'x' no es válido"_s)),
         u"'x' no es válido"_s},
        {"standard exception, UTF-8 text",
         std::make_exception_ptr(std::runtime_error("Año inválido")), u"Año inválido"_s},
        {"not an exception class", std::make_exception_ptr(42),
         u"Se produjo un error inesperado."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each case keeps its list down to that case's single message.
        ExceptionRecorder recorder;
        Application().HandleException(c.error);
        EXPECT_EQ(recorder.messages, QStringList{c.shown});
    }
    ExceptionRecorder recorder;
    // A null exception pointer means nothing was thrown, so no message may appear.
    Application().HandleException(nullptr);
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(ApplicationTest, FailingPresenterDoesNotEscapeTheHandling) {
    // The setter hands back the presenter it replaces. It is put back at the end, or later tests
    // would run with one that throws.
    auto previous = Application().SetExceptionPresenter(
        [](const QString&) { throw std::runtime_error("presenter broke"); });
    EXPECT_NO_THROW(Application().HandleException(std::make_exception_ptr(std::logic_error("x"))));
    Application().SetExceptionPresenter(std::move(previous));
}

TEST_F(ApplicationTest, ProcessMessagesDeliversPostedEvents) {
    bool ran = false;
    // A queued call waits as a posted event even within the same thread, so the flag must still be
    // false until the messages are processed. The captured reference is valid because that happens
    // before the test returns.
    QMetaObject::invokeMethod(
        &Application(), [&ran] { ran = true; }, Qt::QueuedConnection);
    EXPECT_FALSE(ran);
    Application().ProcessMessages();
    EXPECT_TRUE(ran);
}
