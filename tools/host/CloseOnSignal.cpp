/*
 * Turns SIGINT and SIGTERM into a callback run from the Qt event loop. The handler writes one byte
 * into a socket pair; the notifier on the other end wakes the loop, and its slot reads the byte
 * and runs the callback. The pair and the saved handlers are file-wide, so a second object alive
 * at the same time would overwrite them.
 */
#include "CloseOnSignal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <csignal>

namespace {

// A signal handler may only write to a descriptor; the notifier on the other
// end brings the request onto the user-interface thread.
int gSignalPipe[2] = {-1, -1};
struct sigaction gPreviousInt {};
struct sigaction gPreviousTerm {};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(gSignalPipe[0], &byte, 1);
}

} // namespace

CloseOnSignal::CloseOnSignal(std::function<void()> callback, QObject* parent)
    : QObject(parent)
    , onSignal_(std::move(callback)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0)
        return;
    notifier_ = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(gSignalPipe[1], &byte, 1);
        if (onSignal_)
            onSignal_();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &gPreviousInt);
    ::sigaction(SIGTERM, &action, &gPreviousTerm);
}

CloseOnSignal::~CloseOnSignal() {
    if (!notifier_)
        return;
    ::sigaction(SIGINT, &gPreviousInt, nullptr);
    ::sigaction(SIGTERM, &gPreviousTerm, nullptr);
    // The previous handlers are back before the pair is closed, and the notifier goes before the
    // descriptor it watches.
    delete notifier_;
    ::close(gSignalPipe[0]);
    ::close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
}
