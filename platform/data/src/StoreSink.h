#pragma once
// Writes a result set streamed by the server straight into a record store:
// no variant and no string object per cell.

#include "RecordStore.h"
#include "data/RemoteServer.h"

#include <functional>
#include <vector>

namespace data::detail {

/// Where a result column goes: a store column and the type of its field, or
/// nowhere (column < 0).
struct SinkTarget {
    int column = -1;
    FieldType type = FieldType::Unknown;
    QString fieldName;
};

class StoreSink final : public RowSink {
public:
    /// `bind` receives the result's columns and returns one target for each,
    /// after it has set up the store.
    using Binder = std::function<std::vector<SinkTarget>(const std::vector<ColumnInfo>&)>;

    StoreSink(RecordStore& store, Binder bind)
        : store_(store)
        , bind_(std::move(bind)) {}

    bool sawColumns() const { return sawColumns_; }

    void columns(const std::vector<ColumnInfo>& columns) override;
    void beginRow() override { store_.appendRow(); }
    void setNull(int) override {}
    void setInteger(int column, std::int64_t value) override;
    void setFloat(int column, double value) override;
    void setText(int column, const char* utf8, qsizetype length) override;
    void setDateTime(int column, rtl::TDateTime value) override;
    void setBlob(int column, QByteArrayView bytes) override;
    void endRow() override {}

private:
    struct Target {
        int column;
        CellKind kind;
        FieldType type;
        std::int64_t min, max; // integer range of the field
        QString fieldName;
    };
    const Target* target(int column) const {
        if (std::size_t(column) >= targets_.size())
            badColumn(column);
        const Target& t = targets_[std::size_t(column)];
        return t.column < 0 ? nullptr : &t;
    }
    [[noreturn]] static void badColumn(int column);
    [[noreturn]] void refuse(const Target& t, const QString& value) const;
    void storeInteger(const Target& t, std::int64_t value);

    RecordStore& store_;
    Binder bind_;
    std::vector<Target> targets_;
    bool sawColumns_ = false;
};

} // namespace data::detail
