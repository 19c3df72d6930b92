#pragma once
// Ctrl-C or a termination request closes the host's window the normal way,
// so that the module is unloaded before the process ends.

#include <QObject>

#include <functional>

class QSocketNotifier;

class CloseOnSignal : public QObject {
    Q_OBJECT

public:
    /// Runs `onSignal` on the user-interface thread when the process gets
    /// SIGINT or SIGTERM, while this object lives (one at a time).
    explicit CloseOnSignal(std::function<void()> onSignal, QObject* parent = nullptr);
    /// Puts the previous signal handling back.
    ~CloseOnSignal() override;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};
