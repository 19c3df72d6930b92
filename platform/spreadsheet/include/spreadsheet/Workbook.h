#pragma once
// A workbook held in memory and its worksheets. Handles, like Range: copies
// share the object and keep the application alive; a default-constructed
// handle is unassigned and its members throw rtl::EVariantError.

#include "spreadsheet/Range.h"

#include <QString>

#include <memory>

namespace spreadsheet {

class Worksheet {
public:
    Worksheet() = default;

    QString Name() const;
    /// Refused with an EOleException, the name left as it was, when the name
    /// is empty or longer than 31 characters, holds one of : \ / ? * [ ],
    /// begins or ends with an apostrophe, or is another sheet's name of the
    /// workbook in any letter case.
    void SetName(const QString& name);

    /// The cell at row and column, both 1-based (rows 1 to 1048576, columns 1
    /// to 16384); outside them an EOleException.
    Range Cells(int row, int column) const;

private:
    friend class Workbook;
    Worksheet(std::shared_ptr<detail::AppState> app, detail::BookState* book, int sheet);

    std::shared_ptr<detail::AppState> app_;
    detail::BookState* book_ = nullptr;
    int sheet_ = 0;
};

class Workbook {
public:
    Workbook() = default;

    /// The template's file name without its extension and a number, unique
    /// among the workbooks of the output folder: "QPlanillaAnualizada1".
    QString Name() const;
    /// The .xlsx file the workbook is shown from; empty until it is written.
    QString FilePath() const;

    /// Number of worksheets, at least 1.
    int Count() const;
    /// The worksheet at a 1-based index, in the template's order; an index
    /// outside 1 to Count() is an EOleException.
    Worksheet WorkSheets(int index) const;

private:
    friend class Workbooks;
    Workbook(std::shared_ptr<detail::AppState> app, detail::BookState* book);

    std::shared_ptr<detail::AppState> app_;
    detail::BookState* book_ = nullptr;
};

} // namespace spreadsheet
