/*
 * Keeps a row index and an end flag over a fixed set of rows. The flag starts set, so a reader
 * calls first() and then next() until eof().
 */
#pragma once
// An in-memory table for report tests: named columns, rows of variants, and
// the cursor rules of reportkit::IDataSource.

#include "reportkit/DataSource.h"
#include "rtl/Exceptions.h"

#include <QStringList>

#include <vector>

class TableSource : public reportkit::IDataSource {
public:
    TableSource(QStringList columns, std::vector<std::vector<rtl::Variant>> rows)
        : columns_(std::move(columns))
        , rows_(std::move(rows)) {}

    void first() override {
        row_ = 0;
        eof_ = rows_.empty();
    }
    void next() override {
        // On the last row the index stays and only the flag changes, so fieldValue still reads
        // that row at eof.
        if (row_ + 1 < int(rows_.size()))
            ++row_;
        else
            eof_ = true;
    }
    // At eof this leaves the last row too: with three rows it goes from index 2 to 1.
    void prior() override {
        if (row_ > 0)
            --row_;
        eof_ = false;
        ++priorCalls;
    }
    bool eof() const override { return eof_; }
    int recordCount() const override { return int(rows_.size()); }
    bool fieldExists(const QString& name) const override {
        return columns_.contains(name, Qt::CaseInsensitive);
    }
    rtl::Variant fieldValue(const QString& name) const override {
        // Only the requested name is upper-cased, so a column stored in lower case would not be
        // found.
        const qsizetype c = columns_.indexOf(name.toUpper());
        if (c < 0 || rows_.empty())
            throw rtl::Exception(QStringLiteral("no field ") + name);
        return rows_[std::size_t(row_)][std::size_t(c)];
    }
    int row() const { return row_; }

    int priorCalls = 0;

private:
    QStringList columns_; // upper case
    std::vector<std::vector<rtl::Variant>> rows_;
    int row_ = 0;
    bool eof_ = true;
};
