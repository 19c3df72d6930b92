#pragma once
// Reads back what the layer wrote into an .xlsx file: sheet names, the active
// sheet, and each cell's stored type, text, font and number format. Unzips the
// parts with the unzip program and relies on the writer's part names
// (xl/worksheets/sheet<N>.xml for the N-th sheet).

#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace fixture {

struct XlsxCell {
    QString type; // the cell's t attribute: "s" shared text, "n" number, "b" logical
    QString text; // the text, or the number as stored
    double fontSize = 0;
    bool bold = false;
    int numFmtId = 0;
};

struct XlsxSheet {
    QString name;
    std::map<std::pair<int, int>, XlsxCell> cells; // by (row, column), 1-based
};

struct XlsxBook {
    std::vector<XlsxSheet> sheets;
    int activeSheet = 0; // 0-based
    /// The cell of a sheet, or a default cell (empty type) when absent.
    XlsxCell at(int sheet, int row, int column) const;
};

/// Fails the current test (non-fatally) and returns what it read when a part
/// is missing or malformed.
XlsxBook readXlsx(const QString& path);

} // namespace fixture
