/*
 * Keeps the single application object, the components it owns and the count of running handlers.
 * HandlerScope raises and lowers that count, and Terminate uses it to run its action at once or to
 * store it. A stored action passes from the end of the outermost handler through the event loop to
 * runWhenStopped. Exceptions from handlers and from stored actions end in HandleException, which
 * drops EAbort and sends other messages to the presenter, the message box or stderr.
 */
#include "vcl/Application.h"

#include "rtl/Exceptions.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace vcl {

namespace {

struct Instance {
    // Turns null when the parent QCoreApplication deletes the object, so the destructor below does
    // not delete it twice and Application() can tell that it needs a new one.
    QPointer<TApplication> application;
    // Runs when the module is unloaded while the host's QApplication lives on:
    // the object must not outlive the code of its class.
    ~Instance() { delete application.data(); }
};

Instance& instance() {
    static Instance single;
    return single;
}

QString messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const rtl::Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Se produjo un error inesperado.");
    }
}

bool isAbort(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const rtl::EAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

void showInMessageBox(const QString& message) {
    // A message box needs a QApplication; with none, or with a plain QCoreApplication, the text
    // goes to stderr.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(),
                          message);
}

} // namespace

TApplication& Application() {
    Instance& single = instance();
    if (!single.application)
        single.application = new TApplication(QCoreApplication::instance());
    return *single.application;
}

TApplication::TApplication(QObject* parent)
    : QObject(parent) {
    setObjectName(QStringLiteral("Application"));
}

TApplication::~TApplication() {
    DestroyComponents();
}

int TApplication::ComponentCount() const {
    return int(std::count_if(components_.begin(), components_.end(),
                             [](const QPointer<QObject>& c) { return !c.isNull(); }));
}

QObject* TApplication::Components(int index) const {
    if (index < 0)
        return nullptr;
    for (const QPointer<QObject>& c : components_) {
        // The index counts down on live entries only, so freed ones leave no gap: with A, a freed
        // entry and B in the list, index 1 gives B.
        if (c && index-- == 0)
            return c.data();
    }
    return nullptr;
}

void TApplication::DestroyComponents() {
    if (QCoreApplication::closingDown())
        return;
    while (!components_.empty()) {
        QPointer<QObject> last = components_.back();
        // Taken off the list before the delete, so a destructor that asks for Components no longer
        // finds its own object. The loop tests the list afresh each round, since destructors may
        // change it.
        components_.pop_back();
        delete last.data();
    }
}

void TApplication::insertComponent(QObject* component) {
    std::erase_if(components_, [](const QPointer<QObject>& c) { return c.isNull(); });
    components_.emplace_back(component);
}

void TApplication::removeComponent(QObject* component) {
    std::erase_if(components_,
                  [component](const QPointer<QObject>& c) { return c.isNull() || c == component; });
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
    // With no handler running, as while a stored action waits in the event loop, the call just
    // pumps and throws nothing.
    if (terminated_ && running_ > 0)
        throw rtl::EAbort();
}

void TApplication::Terminate(std::function<void()> then) {
    if (running_ == 0) {
        // Also withdraws a request that is still waiting: its queued runWhenStopped then finds the
        // flag false and does nothing.
        terminated_ = false;
        whenStopped_ = nullptr;
        if (then)
            then();
        return;
    }
    terminated_ = true;
    whenStopped_ = std::move(then);
}

TApplication::HandlerScope::HandlerScope(TApplication& application)
    : application_(application) {
    ++application_.running_;
}

TApplication::HandlerScope::~HandlerScope() {
    // Only the outermost handler posts the action; a nested one, taking the count from 2 to 1,
    // does not. With the application as context object, Qt drops the queued call if the
    // application is deleted first.
    if (--application_.running_ == 0 && application_.terminated_) {
        // Still inside the Qt call that ran the handler (a button's click, a
        // timer): what the request frees may be that very sender, so it
        // runs from the event loop instead.
        QMetaObject::invokeMethod(
            &application_, [app = &application_] { app->runWhenStopped(); }, Qt::QueuedConnection);
    }
}

void TApplication::runWhenStopped() {
    if (running_ > 0 || !terminated_)
        return; // a handler began meanwhile: its end brings this back
    // The flag and the stored action are cleared before the call, so handlers can start again
    // while the action runs, and a new request made during it is not wiped out afterwards.
    terminated_ = false;
    std::function<void()> action = std::exchange(whenStopped_, nullptr);
    if (!action)
        return;
    try {
        action();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
    // EAbort ends a handler silently; this is how one cancelled in ProcessMessages stops without a
    // message to the user.
    if (!error || isAbort(error))
        return;
    try {
        ShowException(messageOf(error));
    } catch (...) {
        // Nothing sensible is left to do with a failure of the handling itself.
    }
}

void TApplication::ShowException(const QString& message) noexcept {
    try {
        if (presenter_)
            presenter_(message);
        else
            showInMessageBox(message);
    } catch (...) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

TApplication::ExceptionPresenter TApplication::SetExceptionPresenter(ExceptionPresenter presenter) {
    return std::exchange(presenter_, std::move(presenter));
}

} // namespace vcl
