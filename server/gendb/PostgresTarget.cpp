/*
 * Loads rows into PostgreSQL through COPY, turning each row into one line of text. Rows gather in
 * buffer_ and go to the connection in chunks, with the rest sent when the table ends. The order is
 * beginTable, addRow for each row, endTable. Until endTable ends the COPY the connection can't run
 * another statement, so createSchema has to come before it.
 */
#include "Targets.h"

#include <QLocale>

namespace gendb {

namespace {

using appserver::pg::Connection;

// COPY's text format: tab between values, \N for null, backslash escapes.
void appendEscaped(QByteArray& out, const QByteArray& text) {
    // Going byte by byte is enough for UTF-8, whose multibyte sequences hold no ASCII bytes. A
    // text that is literally \N leaves as \\N, so it isn't read as null.
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

class PostgresTarget final : public Target {
public:
    explicit PostgresTarget(Connection& conn)
        : conn_(conn) {}

    void createSchema(const QByteArray& ddl) override { conn_.exec(ddl); }

    void beginTable(const QString& table, const QStringList& columns) override {
        conn_.beginCopy(QStringLiteral("COPY %1 (%2) FROM STDIN")
                            .arg(table, columns.join(QStringLiteral(", ")))
                            .toUtf8());
        // Drops rows left by a table that never reached endTable.
        buffer_.clear();
    }

    void addRow(const std::vector<Value>& values) override {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i)
                buffer_ += '\t';
            const Value& v = values[i];
            switch (v.kind) {
            case Value::Kind::Null:
                buffer_ += "\\N";
                break;
            case Value::Kind::Integer:
                buffer_ += QByteArray::number(qlonglong(v.integer));
                break;
            case Value::Kind::Float:
                // The shortest text that reads back as the same double.
                buffer_ += QByteArray::number(v.number, 'g', QLocale::FloatingPointShortest);
                break;
            case Value::Kind::Text:
                appendEscaped(buffer_, v.bytes);
                break;
            case Value::Kind::Blob:
                buffer_ += "\\\\x"; // bytea's hex input, its backslash escaped
                // Bytes 01 FF leave as \\x01ff; an empty blob leaves as \\x, which stays distinct
                // from null.
                buffer_ += v.bytes.toHex();
                break;
            }
        }
        buffer_ += '\n';
        // Checked only after the newline, so a chunk ends on a whole row and may pass 1048576
        // bytes by up to one row.
        if (buffer_.size() > (1 << 20))
            flush();
    }

    void endTable() override {
        flush();
        conn_.endCopy();
    }

private:
    void flush() {
        if (!buffer_.isEmpty())
            conn_.putCopyData(buffer_);
        buffer_.clear();
    }

    Connection& conn_;
    QByteArray buffer_;
};

} // namespace

std::unique_ptr<Target> postgresTarget(Connection& conn) {
    return std::make_unique<PostgresTarget>(conn);
}

} // namespace gendb
