#pragma once
// The host's main window: it holds the module's parameter window as its only
// content, passes every resize on to the module, and unloads the module when
// it closes. Closed while the module runs a command, it stays open until the
// module has carried out the unload (its window is gone).

#include <QPointer>
#include <QWidget>

class ModuleLibrary;

class HostWindow : public QWidget {
    Q_OBJECT

public:
    /// `module` must be loaded and must outlive the window.
    explicit HostWindow(ModuleLibrary& module, QWidget* parent = nullptr);
    /// Unloads the module if the window never closed.
    ~HostWindow() override;

    /// Reparents the module's window into this one, takes its size and caption.
    void embed(QWidget* form);
    /// Prints "mapped 0x<window id>" on standard output once the window is
    /// on screen (for scripts that wait for it).
    void setReportMapped(bool report) { reportMapped_ = report; }
    /// Unloads the module (once); its window goes with it. Errors the module
    /// reports are printed on standard error.
    void unloadModule();

    QWidget* form() const { return form_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ModuleLibrary& module_;
    QPointer<QWidget> form_;
    bool reportMapped_ = false;
    bool mappedReported_ = false;
};
