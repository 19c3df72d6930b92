#pragma once
// The objects behind the automation handles: an application owns its
// workbooks (never removed, so handles may point at them while they hold the
// application), a workbook its sheets, a sheet its cells.

#include "rtl/Variant.h"
#include "spreadsheet/Environment.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace spreadsheet::detail {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

struct CellState {
    rtl::Variant value;  // Empty: no value
    double fontSize = 0; // points; 0: the workbook's default font
    bool bold = false;
};

struct SheetState {
    QString name;
    std::map<std::pair<int, int>, CellState> cells; // by (row, column), 1-based
};

struct BookState {
    QString baseName; // the template's file name without extension
    QString name;     // baseName and a number
    std::vector<SheetState> sheets;
    int activeSheet = 0; // index into sheets
    QString filePath;    // set by the first write
    bool dirty = true;   // changed since the last write
    bool opened = false; // handed to the desktop's program
};

class AppState {
public:
    explicit AppState(Environment environment);
    /// Writes what is still unwritten; failures go to reportError.
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    const Environment& environment() const { return env_; }
    bool visible() const { return visible_; }
    void setVisible(bool visible);

    BookState& addBook(BookState book);
    BookState* activeBook() const { return active_; }
    int bookCount() const { return static_cast<int>(books_.size()); }

    /// Marks the workbook changed and, while visible, posts a write.
    void changed(BookState& book);
    /// Writes every changed workbook now (when visible); throws on failure.
    void flush();

private:
    void postFlush();
    void flushReporting() noexcept;

    Environment env_;
    bool visible_ = false;
    std::vector<std::unique_ptr<BookState>> books_;
    BookState* active_ = nullptr;
    std::unique_ptr<QObject> flushContext_; // cancels a posted write with the application
    bool flushPending_ = false;
};

/// Throws rtl::EVariantError when a handle is unassigned.
void requireAssigned(bool assigned);
/// Throws an EOleException for a cell outside the sheet.
void checkCellAddress(int row, int column);

} // namespace spreadsheet::detail
