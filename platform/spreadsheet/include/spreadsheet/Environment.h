#pragma once
// What the spreadsheet application objects take from the machine: the drive
// folders, where shown workbooks are written, how they are opened and who
// hears a failure of a write that has no caller to throw to.

#include "spreadsheet/DriveMap.h"

#include <QString>

#include <functional>

namespace rtl {
class Exception;
}

namespace spreadsheet {

struct Environment {
    DriveMap drives;
    /// Folder of the workbooks shown. Empty: the environment variable
    /// QTI_SPREADSHEET_DIR when set and not empty, else <documents>/QTI.
    /// Created when the first workbook is written.
    QString outputFolder;
    /// Opens a written .xlsx file with the desktop's spreadsheet program;
    /// returns false when it could not. Empty: QDesktopServices::openUrl.
    std::function<bool(const QString& filePath)> openFile;
    /// Hears the failure of a deferred write (see Application). Empty: the
    /// message is shown by the application's default handling.
    std::function<void(const rtl::Exception& error)> reportError;
};

/// A copy of the environment that new application objects take.
Environment defaultEnvironment();
/// Replaces the environment of application objects created from now on and
/// returns the previous one. The host sets it once at start-up; tests use
/// ScopedEnvironment.
Environment setDefaultEnvironment(Environment environment);

/// Sets the default environment for its lifetime and restores the previous
/// one on destruction.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(Environment environment);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    Environment previous_;
};

} // namespace spreadsheet
