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
    QString type; // the cell's t attribute: "s" shared text, "inlineStr" text in the cell,
                  // "n" number, "b" logical
    QString text; // the text, or the number as stored
    double fontSize = 0;
    bool bold = false;
    int numFmtId = 0;
    QString numFmt; // the number format's code ("#,##0.00"; "General" for id 0)
};

/// A range of merged cells, 1-based and inclusive.
struct XlsxRange {
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
};

struct XlsxPageSetup {
    QString orientation; // "landscape", "portrait", or empty when not set
    int paperSize = 0;   // the sheet's paper code, 0 when not set
    double left = 0, right = 0, top = 0, bottom = 0; // margins, inches
};

struct XlsxSheet {
    QString name;
    std::map<std::pair<int, int>, XlsxCell> cells; // by (row, column), 1-based
    std::map<int, double> columnWidths;            // set widths by column, 1-based
    std::vector<XlsxRange> merged;
    XlsxPageSetup page;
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

/// The bytes of one part of the file ("xl/styles.xml"); empty, and the test
/// failed (non-fatally), when it cannot be read.
QByteArray xlsxPart(const QString& path, const QString& name);

} // namespace fixture
