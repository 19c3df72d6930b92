#pragma once
// Connecting Qt signals to event handlers. Every handler runs inside
// vcl::guard: an exception it throws is handed to the application's default
// handling (the user sees its message) and never travels through Qt's event
// loop. Connect handlers only through bindEvent; code in overridden Qt event
// functions (closeEvent, resizeEvent, ...) wraps its body in vcl::guard.
//
//     vcl::bindEvent(CmbOrigen, &QComboBox::activated, this, &TFrmNmVosel::CmbOrigenClick);
//     vcl::bindEvent(BitBtnPrelimin, &QPushButton::clicked, this, &TFrmNmVosel::BitBtnReporte);
//     vcl::bindEvent(EdtFecInic, &QLineEdit::textChanged, this, [this] { ... });
//
// A handler takes the leading arguments of the signal it wants (none, some or
// all). When its first parameter is TObject* (QObject*) it receives the
// sender there, as the framework's handlers do, and the signal's arguments
// after it: void CmbOrigenClick(vcl::TObject* Sender).

#include "vcl/Application.h"

#include <QObject>

#include <type_traits>
#include <utility>

namespace vcl {

/// Runs `body` as a running handler (TApplication::Running); an exception it
/// throws goes to Application().HandleException. Once a stop is requested
/// (TApplication::Terminate) it runs nothing.
template <class F> void guard(F&& body) noexcept {
    TApplication& application = Application();
    if (application.Terminated())
        return;
    const TApplication::HandlerScope running(application);
    try {
        std::forward<F>(body)();
    } catch (...) {
        application.HandleException(std::current_exception());
    }
}

namespace detail {

template <class... A> struct TypeList {};

template <class F>
struct HandlerArgs : HandlerArgs<decltype(&std::remove_cvref_t<F>::operator())> {};
template <class R, class... A> struct HandlerArgs<R (*)(A...)> { using type = TypeList<A...>; };
template <class C, class R, class... A> struct HandlerArgs<R (C::*)(A...)> {
    using type = TypeList<A...>;
};
template <class C, class R, class... A> struct HandlerArgs<R (C::*)(A...) const> {
    using type = TypeList<A...>;
};
template <class C, class R, class... A> struct HandlerArgs<R (C::*)(A...) noexcept> {
    using type = TypeList<A...>;
};
template <class C, class R, class... A> struct HandlerArgs<R (C::*)(A...) const noexcept> {
    using type = TypeList<A...>;
};

// The slot Qt calls: it takes exactly the signal arguments the handler wants,
// so that Qt passes only those.
template <class Invoke, class... A> auto guardedSlot(Invoke invoke, QObject*, TypeList<A...>) {
    return [invoke = std::move(invoke)](A... args) mutable {
        guard([&] { invoke(std::forward<A>(args)...); });
    };
}
template <class Invoke, class... A>
auto guardedSlot(Invoke invoke, QObject* sender, TypeList<TObject*, A...>) {
    return [invoke = std::move(invoke), sender](A... args) mutable {
        guard([&] { invoke(sender, std::forward<A>(args)...); });
    };
}

} // namespace detail

/// Connects `signal` of `sender` to the member function `handler` of
/// `receiver`; the connection ends when either object is destroyed.
template <class Sender, class Signal, class Receiver, class Handler>
requires std::is_member_function_pointer_v<Handler> QMetaObject::Connection
bindEvent(Sender* sender, Signal signal, Receiver* receiver, Handler handler) {
    auto invoke = [receiver, handler](auto&&... args) {
        (receiver->*handler)(std::forward<decltype(args)>(args)...);
    };
    return QObject::connect(sender, signal, receiver,
                            detail::guardedSlot(std::move(invoke), sender,
                                                typename detail::HandlerArgs<Handler>::type{}));
}

/// Connects `signal` of `sender` to a function or a lambda (not a generic
/// one: its parameter types say which arguments it takes); the connection
/// ends when `sender` or `context` is destroyed.
template <class Sender, class Signal, class Handler>
requires(!std::is_member_function_pointer_v<Handler>) QMetaObject::Connection
    bindEvent(Sender* sender, Signal signal, const QObject* context, Handler handler) {
    return QObject::connect(sender, signal, context,
                            detail::guardedSlot(std::move(handler), sender,
                                                typename detail::HandlerArgs<Handler>::type{}));
}

} // namespace vcl
