/*
 * Stores a fetched result in memory, so that tests can look at it after the fetch has ended. The
 * column list arrives first and sets the width of every row; each row is then opened and its cells
 * are set by index. Each cell keeps the kind of the setter that filled it, which lets a test tell
 * an integer from a float of the same value.
 */
#pragma once
// A RowSink that keeps what it receives, to compare results across backends.

#include "data/RemoteServer.h"

#include <QByteArray>
#include <QString>

#include <ostream>
#include <variant>
#include <vector>

struct Blob {
    QByteArray bytes;
    bool operator==(const Blob&) const = default;
    bool operator<(const Blob& other) const { return bytes < other.bytes; }
};
struct Date {
    double days;
    bool operator==(const Date&) const = default;
    bool operator<(const Date& other) const { return days < other.days; }
};

/// null, integer, float, text (UTF-8), date-time, blob
using Cell = std::variant<std::monostate, std::int64_t, double, QByteArray, Date, Blob>;

// googletest calls this to show a cell in a failure message. Text is quoted and a blob is shown by
// its size alone.
inline void PrintTo(const Cell& cell, std::ostream* os) {
    std::visit(
        [os](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                *os << "null";
            else if constexpr (std::is_same_v<T, QByteArray>)
                *os << '\'' << v.toStdString() << '\'';
            else if constexpr (std::is_same_v<T, Date>)
                *os << "date " << v.days;
            else if constexpr (std::is_same_v<T, Blob>)
                *os << "blob of " << v.bytes.size() << " bytes";
            else
                *os << v;
        },
        cell);
}

class RecordingSink final : public data::RowSink {
public:
    std::vector<data::ColumnInfo> columnInfo;
    std::vector<std::vector<Cell>> rows;
    int columnCalls = 0;

    void columns(const std::vector<data::ColumnInfo>& c) override {
        columnInfo = c;
        ++columnCalls;
    }
    // The new cells start as null, so a column that is not set stays null. The width comes from
    // columnInfo, hence columns has to be called before.
    void beginRow() override { rows.emplace_back(columnInfo.size()); }
    void setNull(int c) override { rows.back().at(std::size_t(c)) = std::monostate{}; }
    void setInteger(int c, std::int64_t v) override { rows.back().at(std::size_t(c)) = v; }
    void setFloat(int c, double v) override { rows.back().at(std::size_t(c)) = v; }
    void setText(int c, const char* utf8, qsizetype n) override {
        // Copies exactly n bytes, so the caller's buffer may be reused afterwards.
        rows.back().at(std::size_t(c)) = QByteArray(utf8, n);
    }
    void setDateTime(int c, rtl::TDateTime v) override {
        rows.back().at(std::size_t(c)) = Date{v.value()};
    }
    void setBlob(int c, QByteArrayView b) override {
        rows.back().at(std::size_t(c)) = Blob{b.toByteArray()};
    }
    void endRow() override {}

    /// Index of the column of that name, letter case ignored; -1 when absent.
    int column(const QString& name) const {
        for (std::size_t i = 0; i < columnInfo.size(); ++i)
            if (columnInfo[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    const Cell& at(std::size_t row, const QString& name) const {
        // An unknown name gives -1, which becomes a huge index, and at throws std::out_of_range.
        return rows.at(row).at(std::size_t(column(name)));
    }
};
