#pragma once
// Builds small legacy .xls workbooks (BIFF8 records in a compound file, the
// layout the reader library expects) so that template tests need no binary
// files in the repository. Only what the tests use: texts, numbers and dates
// in any number of sheets.

#include <QByteArray>
#include <QDate>
#include <QString>

#include <variant>
#include <vector>

namespace fixture {

struct XlsCell {
    int row;    // 1-based
    int column; // 1-based
    std::variant<QString, double, QDate> value;
};

struct XlsSheet {
    QString name;
    std::vector<XlsCell> cells;
};

/// The bytes of an .xls file holding the sheets in order.
QByteArray makeXls(const std::vector<XlsSheet>& sheets);

/// Writes makeXls(sheets) to path; fails the current test when it cannot.
void writeXls(const QString& path, const std::vector<XlsSheet>& sheets);

} // namespace fixture
