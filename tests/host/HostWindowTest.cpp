#include "HostWindow.h"

#include "ModuleLibrary.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Runs the event loop in slices of up to 50 ms until the condition holds or about five seconds
// have passed. The condition is evaluated once more at the end, so the result reflects the final
// state.
template <class Predicate> bool waitFor(Predicate done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// QWidget::find knows only widgets of this process and returns null for any other handle, so
// callers assert the result.
QWidget* loadForm(ModuleLibrary& module) {
    return QWidget::find(WId(module.load({u"sqlite"_s,
                                          QString::fromUtf8(QTI_DEMO_DB),
                                          {},
                                          u"ana"_s,
                                          {},
                                          u"1"_s,
                                          {},
                                          u"0.1;01/01/2024"_s})));
}

} // namespace

TEST(HostWindow, EmbedsTheParameterWindowAndPassesItsResizesOn) {
    ModuleLibrary module(QString::fromUtf8(QTI_MODULE_PATH));
    QPointer<QWidget> form = loadForm(module);
    ASSERT_TRUE(form);

    HostWindow window(module);
    window.embed(form);
    window.show();
    EXPECT_EQ(form->parentWidget(), &window);
    EXPECT_FALSE(form->isWindow());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(window.size(), QSize(842, 520)) << "the host takes the form's size";
    EXPECT_EQ(window.windowTitle(),
              u"GESTION ADMON. REC. HUMANOS - Nómina - Reporte Acumulado Mes Concepto"_s);

    // The form is in no layout: only the module's CambiarTamano sizes it.
    window.resize(1000, 640);
    // The new size reaches the form through the module, so the test allows events to run before it
    // gives up.
    EXPECT_TRUE(waitFor([&] { return form->size() == QSize(1000, 640); }))
        << form->width() << "x" << form->height();

    window.close();
    EXPECT_TRUE(form.isNull()) << "closing unloads the module, which frees its window";
    EXPECT_FALSE(module.loaded());
}

TEST(HostWindow, DestroyedWithoutClosingUnloadsBeforeItsChildrenGo) {
    // Were the window's children freed first, the module's reference to its
    // form would dangle and the unload would free it a second time.
    ModuleLibrary module(QString::fromUtf8(QTI_MODULE_PATH));
    QPointer<QWidget> form = loadForm(module);
    ASSERT_TRUE(form);
    {
        // The inner scope ends the window's life without close(), leaving the unload to its
        // destructor.
        HostWindow window(module);
        window.embed(form);
    }
    EXPECT_TRUE(form.isNull());
    EXPECT_FALSE(module.loaded());
    QPointer<QWidget> again = loadForm(module); // a fresh load works after it
    EXPECT_TRUE(again);
    // No HostWindow took this form over, so the test unloads it itself.
    module.unload();
}

TEST(HostWindow, ClosedDuringTheReportsMessagePumpClosesOnceTheModuleHasUnloaded) {
    // Closing the window (or Ctrl-C and SIGTERM, which close it) while the
    // report grouped its amounts unloaded the module from inside the
    // grouping's message pump, freeing the report command's objects under it.
    ModuleLibrary module(QString::fromUtf8(QTI_MODULE_PATH));
    QPointer<QWidget> form = loadForm(module);
    ASSERT_TRUE(form);
    HostWindow window(module);
    window.embed(form);
    window.show();
    auto* report = form->findChild<QPushButton*>(u"BitBtnPrelimin"_s);
    ASSERT_NE(report, nullptr);

    // The grouping handles pending messages right after its statement: the
    // close arrives there, or the case is not the one this test is about.
    bool enElComando = false;
    bool cerradaEnElComando = false;
    QTimer::singleShot(0, &window, [&] {
        cerradaEnElComando = enElComando;
        window.close();
    });
    enElComando = true;
    report->click();
    enElComando = false;
    EXPECT_TRUE(cerradaEnElComando) << "the close arrived while the report command ran";
    EXPECT_TRUE(window.isVisible()) << "the window waits for the unload";
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }));
    EXPECT_TRUE(form.isNull());
    EXPECT_FALSE(module.loaded());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w != &window)
            << "left open: " << w->objectName().toStdString();
}

TEST(ModuleLibrary, ALibraryThatCannotBeLoadedSaysWhy) {
    try {
        ModuleLibrary module(u"/nonexistent/libCNmVosel.so"_s);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/libCNmVosel.so"), std::string::npos)
            << e.what();
    }
}
