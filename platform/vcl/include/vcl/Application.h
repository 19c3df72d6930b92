#pragma once
// The application object: owner of the module's forms and data modules, the
// company code in its Tag, the message pump, and the default handling that
// shows an exception's message to the user.
//
// It lives on the user-interface thread and is a child of the host's
// QApplication (object name "Application"), so it is found from outside the
// module through Qt's object tree and meta-object: the properties Tag and
// ComponentCount and the invokable Components(index) need no exported symbol.
// The module never creates the QApplication; the host does.

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace vcl {

/// The event handlers' sender type.
using TObject = QObject;

class TApplication : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(int ComponentCount READ ComponentCount)

public:
    /// Shows an exception's message to the user; replaceable (tests record).
    using ExceptionPresenter = std::function<void(const QString& message)>;

    /// Frees the components still owned, last created first (see DestroyComponents).
    ~TApplication() override;

    /// Free integer of the application; the base form keeps the code of the
    /// chosen company here. 0 at start.
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    /// Creates a T owned by the application and stores it into `reference`
    /// before T's creation handler runs, so that the handler (and whatever it
    /// calls) already finds the object through its global reference. The
    /// creation handler is T::DoCreate(), called when T has one. When the
    /// constructor or DoCreate throws, the object is freed, `reference` is
    /// left null and the exception goes on to the caller.
    template <class T> T* CreateForm(T*& reference);

    /// Components owned, in creation order; a component freed elsewhere drops
    /// out of the list.
    int ComponentCount() const;
    /// The owned component at `index` (0 = created first); null when out of range.
    Q_INVOKABLE QObject* Components(int index) const;
    /// Frees every owned component, last created first. Does nothing while
    /// the QApplication is being destroyed: widgets cannot be freed then, and
    /// the process is ending anyway.
    void DestroyComponents();

    /// Runs the pending events of the user-interface thread once. While a
    /// stop is requested (Terminated) it then throws rtl::EAbort, so that the
    /// handler that pumps ends there.
    void ProcessMessages();

    /// Whether an event handler of the module is on the stack (vcl::guard
    /// runs every handler; a message pump or modal dialog of one may be what
    /// runs now).
    bool Running() const { return running_ > 0; }
    /// Runs `then` as soon as no handler is running: at once when none is
    /// (what it throws goes to the caller); otherwise from the event loop
    /// once the outermost handler has returned (what it throws goes to the
    /// default handling). Until then Terminated() is true: the running
    /// handlers are cancelled at their next ProcessMessages and no new one
    /// starts. A second request while one waits replaces its action.
    void Terminate(std::function<void()> then);
    bool Terminated() const { return terminated_; }

    /// Marks a handler as running for its lifetime.
    class HandlerScope {
    public:
        explicit HandlerScope(TApplication& application);
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        TApplication& application_;
    };

    /// The default handling: shows the message of the exception (the
    /// rtl::Exception message, a std::exception's what() read as UTF-8, or a
    /// generic text for anything else) through the presenter. Never throws;
    /// a null `error` does nothing.
    void HandleException(std::exception_ptr error) noexcept;
    /// Shows `message` through the presenter. Never throws.
    void ShowException(const QString& message) noexcept;
    /// Replaces the presenter (an empty one restores the message box);
    /// returns the one it replaces.
    ExceptionPresenter SetExceptionPresenter(ExceptionPresenter presenter);

private:
    explicit TApplication(QObject* parent);
    friend TApplication& Application();

    void insertComponent(QObject* component);
    void removeComponent(QObject* component);

    void runWhenStopped();

    int tag_ = 0;
    int running_ = 0;
    bool terminated_ = false;
    std::function<void()> whenStopped_;
    std::vector<QPointer<QObject>> components_;
    ExceptionPresenter presenter_;
};

/// The module's application object, made on first use (user-interface thread only).
TApplication& Application();

/// Frees the object `reference` points to (if any) and sets the reference to
/// null, so that nothing reaches a freed object through it.
template <class T> void FreeAndNil(T*& reference) {
    delete std::exchange(reference, nullptr);
}

template <class T> T* TApplication::CreateForm(T*& reference) {
    static_assert(std::is_base_of_v<QObject, T>, "the application owns QObjects only");
    auto owned = std::make_unique<T>();
    T* object = owned.get();
    insertComponent(object);
    reference = owned.release();
    if constexpr (requires { object->DoCreate(); }) {
        try {
            object->DoCreate();
        } catch (...) {
            reference = nullptr;
            removeComponent(object);
            delete object;
            throw;
        }
    }
    return object;
}

} // namespace vcl
