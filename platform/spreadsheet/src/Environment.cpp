/*
 * Keeps one process-wide default environment behind a mutex and fills in the members an
 * environment leaves empty. The default is copied out or swapped as a whole, so callers hold no
 * reference into the guarded slot. Filling in happens on a separate copy, which leaves the slot's
 * own members empty if they were set so.
 */
#include "spreadsheet/Environment.h"

#include "EnvironmentDefaults.h"
#include "rtl/Exceptions.h"
#include "vcl/Application.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

#include <mutex>
#include <utility>

namespace spreadsheet {
namespace {

std::mutex& defaultMutex() {
    static std::mutex m;
    return m;
}

Environment& defaultSlot() {
    static Environment e;
    return e;
}

} // namespace

Environment defaultEnvironment() {
    std::lock_guard lock(defaultMutex());
    return defaultSlot();
}

Environment setDefaultEnvironment(Environment environment) {
    std::lock_guard lock(defaultMutex());
    // Old and new value change places under one lock, so no other thread can replace the default
    // in between.
    return std::exchange(defaultSlot(), std::move(environment));
}

ScopedEnvironment::ScopedEnvironment(Environment environment)
    : previous_(setDefaultEnvironment(std::move(environment))) {}

ScopedEnvironment::~ScopedEnvironment() {
    // Puts back what the constructor found, so nested scopes have to end in reverse order of their
    // creation.
    setDefaultEnvironment(std::move(previous_));
}

namespace detail {

Environment completed(Environment environment) {
    // A folder set by the caller wins, then the environment variable, then "QTI" below the
    // documents folder.
    if (environment.outputFolder.isEmpty())
        environment.outputFolder = qEnvironmentVariable("QTI_SPREADSHEET_DIR");
    if (environment.outputFolder.isEmpty())
        environment.outputFolder =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
            QStringLiteral("/QTI");
    if (!environment.openFile)
        environment.openFile = [](const QString& filePath) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
        };
    // A deferred write has no caller to throw to: its failure is shown to the
    // user by the application's default handling, like any handler's.
    if (!environment.reportError)
        environment.reportError = [](const rtl::Exception& error) {
            vcl::Application().ShowException(error.message());
        };
    return environment;
}

} // namespace detail
} // namespace spreadsheet
