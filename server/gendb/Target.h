#pragma once
// Where the generator's rows go: one table at a time, values in the order of
// the columns named when the table begins.

#include "Generator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace gendb {

struct Value {
    enum class Kind : std::uint8_t { Null, Integer, Float, Text, Blob };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double number = 0;
    QByteArray bytes; // Text: UTF-8 (dates as "YYYY-MM-DD HH:MM:SS"); Blob

    static Value null() { return {}; }
    static Value of(std::int64_t v) { return {Kind::Integer, v, 0, {}}; }
    static Value of(int v) { return of(std::int64_t(v)); }
    static Value of(double v) { return {Kind::Float, 0, v, {}}; }
    static Value of(const char* utf8) { return {Kind::Text, 0, 0, QByteArray(utf8)}; }
    static Value of(QByteArray utf8) { return {Kind::Text, 0, 0, std::move(utf8)}; }
    static Value blob(QByteArray bytes) { return {Kind::Blob, 0, 0, std::move(bytes)}; }
};

class Target {
public:
    virtual ~Target() = default;
    /// Creates the schema.
    virtual void createSchema(const QByteArray& ddl) = 0;
    virtual void beginTable(const QString& table, const QStringList& columns) = 0;
    /// One value per column of beginTable. A text longer than its fixed-width
    /// column is refused, as the database would.
    virtual void addRow(const std::vector<Value>& values) = 0;
    virtual void endTable() = 0;
};

/// Fills the target: schema, then every table. Returns the rows per table.
Counts generate(Target& target, const Options& options);

} // namespace gendb
