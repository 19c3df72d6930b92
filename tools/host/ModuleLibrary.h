#pragma once
// The report module as the host sees it: the library loaded by path and the
// entry points the host calls.

#include "module/CNmVosel.h"

#include <QLibrary>
#include <QString>

/// The connection context handed to the module's load.
struct ConnectionContext {
    QString protocol;
    QString alias;
    QString server;
    QString user;
    QString password;
    QString company;
    QString extra;
    QString versionAndDate;
};

class ModuleLibrary {
public:
    /// Loads the library and resolves its entry points; throws rtl::Exception
    /// with the loader's message when the file cannot be loaded or lacks one.
    /// The library stays in the process afterwards: code Qt may still refer
    /// to (meta-objects, connections) is never unloaded under it.
    explicit ModuleLibrary(const QString& path);
    /// Unloads the module if it is still loaded (printing what it reports on
    /// standard error).
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    /// Calls the load entry point; returns the parameter window's handle.
    /// Whatever the module throws goes on to the caller; the module then
    /// counts as loaded, so that the unload frees what it had made.
    QtiWindowHandle load(const ConnectionContext& context);
    /// Calls the unload entry point once after a load; later calls do nothing.
    void unload();
    bool loaded() const { return loaded_; }
    /// Passes a new size, in pixels, to the parameter window.
    void resize(int width, int height);

private:
    QLibrary library_;
    QTiLoadDllWFn load_ = nullptr;
    QTiUnLoadDllFn unload_ = nullptr;
    CambiarTamanoFn resize_ = nullptr;
    bool loaded_ = false;
};
