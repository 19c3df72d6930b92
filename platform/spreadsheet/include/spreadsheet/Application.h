#pragma once
// The spreadsheet application of automation, held in memory: a collection of
// workbooks created from .xls templates, the active workbook's cells, and a
// visibility that shows the workbooks to the user.
//
// Showing. While the application is visible, each workbook is written as an
// .xlsx file (to a temporary file beside it, renamed into place) into the
// environment's output folder, and the desktop's spreadsheet program opens it
// the first time it is written. Writes are deferred, so that a caller that
// makes the application visible first and fills the cells afterwards shows
// the final state: a change posts one write to the Qt event loop (when a
// QCoreApplication exists), which runs once control returns to it. Flush()
// writes at once, and releasing the last handle of the application writes
// what is still unwritten. A deferred or releasing write that fails goes to
// the environment's reportError; Flush() throws. A later change rewrites the
// file but does not open it again. A hidden application writes nothing.
//
// The objects belong to the thread that creates them (the user interface's).

#include "spreadsheet/Environment.h"
#include "spreadsheet/Workbook.h"

#include <QString>

#include <memory>

namespace spreadsheet {

class Workbooks {
public:
    Workbooks() = default;

    /// Creates a workbook from a template, which becomes the active workbook
    /// with its first worksheet active. The path may be a Windows drive path
    /// (see DriveMap::resolve). The template is a legacy .xls file; its cell
    /// values (texts, numbers, dates) are kept, its formatting is not. A
    /// template that does not exist or cannot be read (an .xlsx file among
    /// them) is an EOleException naming the path.
    Workbook Add(const QString& templatePath) const;
    int Count() const;

private:
    friend class Application;
    explicit Workbooks(std::shared_ptr<detail::AppState> app);

    std::shared_ptr<detail::AppState> app_;
};

/// A handle: copies share one application object, which lives until the last
/// handle (its own or of its workbooks, sheets and cells) is released. A
/// default-constructed handle is unassigned; its members throw
/// rtl::EVariantError.
class Application {
public:
    Application() = default;

    bool isAssigned() const { return app_ != nullptr; }

    spreadsheet::Workbooks Workbooks() const;

    /// Hidden when created.
    bool Visible() const;
    void SetVisible(bool visible);

    /// The cell at row and column (1-based) of the active worksheet of the
    /// active workbook. Without a workbook, or outside the sheet, an
    /// EOleException.
    Range Cells(int row, int column) const;

    /// Writes now every workbook changed since its last write, when visible.
    /// A write that fails throws an EOleException with the cause and leaves
    /// the previous file, if any, as it was.
    void Flush();

private:
    friend Application createApplication(const QString&);
    explicit Application(std::shared_ptr<detail::AppState> app);

    std::shared_ptr<detail::AppState> app_;
};

/// A new, hidden application object for an automation identifier, with the
/// default environment. Identifiers compare without regard to case; the only
/// one known is "Excel.Application". Any other is an EOleException.
Application createApplication(const QString& progId);

} // namespace spreadsheet
