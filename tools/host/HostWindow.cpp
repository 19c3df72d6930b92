#include "HostWindow.h"

#include "ModuleLibrary.h"

#include <QCloseEvent>
#include <QWindow>

#include <cstdio>
#include <exception>

HostWindow::HostWindow(ModuleLibrary& module, QWidget* parent)
    : QWidget(parent)
    , module_(module) {}

HostWindow::~HostWindow() {
    unloadModule();
}

void HostWindow::embed(QWidget* form) {
    form_ = form;
    const QSize size = form->size();
    // Handing out its handle made the form a native window; as a child it is
    // painted in this window instead, which every platform supports.
    form->setAttribute(Qt::WA_NativeWindow, false);
    form->setParent(this);
    form->move(0, 0);
    form->show();
    setWindowTitle(form->windowTitle());
    resize(size);
}

void HostWindow::unloadModule() {
    // This runs from the destructor and from an event handler, and an exception must not escape
    // from either.
    try {
        module_.unload();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qti-host: unloading the module failed: %s\n", e.what());
    }
}

void HostWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    try {
        module_.resize(width(), height());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qti-host: %s\n", e.what());
    }
}

void HostWindow::closeEvent(QCloseEvent* event) {
    unloadModule();
    if (form_) {
        // Closed during a command of the module (from inside its message
        // pump): the module frees its window once the command has returned,
        // and this window closes then.
        event->ignore();
        connect(form_, &QObject::destroyed, this, &QWidget::close,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        return;
    }
    event->accept();
}

void HostWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Expose events go to the QWindow and not to the widget, and that window exists only once the
    // widget is being shown.
    if (reportMapped_ && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
    // Expose events can repeat, so the flag keeps the line to a single print.
    if (event->type() == QEvent::Expose && !mappedReported_ && windowHandle() &&
        windowHandle()->isExposed()) {
        mappedReported_ = true;
        std::printf("mapped 0x%llx\n", static_cast<unsigned long long>(winId()));
        std::fflush(stdout);
    }
    return QWidget::eventFilter(watched, event);
}
