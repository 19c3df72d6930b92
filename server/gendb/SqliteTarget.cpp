/*
 * Writes rows to SQLite through a prepared INSERT that beginTable builds and endTable destroys;
 * addRow works only between the two. SQLite doesn't enforce the length in CHAR(n), so beginTable
 * reads the declared widths back from the database, and addRow pads or refuses texts by them. The
 * table must therefore exist before beginTable.
 */
#include "Targets.h"
#include "rtl/Exceptions.h"

#include <QRegularExpression>

namespace gendb {

namespace {

using appserver::sqlite::Database;
using appserver::sqlite::Statement;

// Counts code points by skipping UTF-8 continuation bytes, which have the form 10xxxxxx. "año" is
// 4 bytes, 61 C3 B1 6F, and gives 3 because B1 & C0 is 80.
qsizetype characters(const QByteArray& utf8) {
    qsizetype n = 0;
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

class SqliteTarget final : public Target {
public:
    explicit SqliteTarget(Database& db)
        : db_(db) {}

    void createSchema(const QByteArray& ddl) override { db_.exec(ddl); }

    void beginTable(const QString& table, const QStringList& columns) override {
        table_ = table;
        columns_ = columns;
        // Runs before the INSERT is prepared, so a missing column is reported by name rather than
        // as an SQL error.
        widths_ = fixedWidths(table, columns);
        QStringList markers;
        // SQLite numbers parameters from 1: columns a and b give VALUES (?1, ?2), the positions
        // addRow binds.
        for (int i = 1; i <= columns.size(); ++i)
            markers << QStringLiteral("?%1").arg(i);
        insert_ =
            std::make_unique<Statement>(db_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                 .arg(table, columns.join(QStringLiteral(", ")),
                                                      markers.join(QStringLiteral(", ")))
                                                 .toUtf8());
    }

    void addRow(const std::vector<Value>& values) override {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int position = int(i) + 1;
            const Value& v = values[i];
            switch (v.kind) {
            case Value::Kind::Null:
                insert_->bindNull(position);
                break;
            case Value::Kind::Integer:
                insert_->bindInt64(position, v.integer);
                break;
            case Value::Kind::Float:
                insert_->bindDouble(position, v.number);
                break;
            case Value::Kind::Text:
                // Width 0 means no fixed width: the text is stored as it comes, with no length
                // check.
                if (const int width = widths_[i])
                    insert_->bindText(position, padded(v.bytes, width, i));
                else
                    insert_->bindText(position, v.bytes);
                break;
            case Value::Kind::Blob:
                insert_->bindBlob(position, v.bytes);
                break;
            }
        }
        insert_->step();
        // Has to follow step before the next row's binds, since SQLite refuses to bind a statement
        // that was stepped and not reset.
        insert_->reset();
    }

    // This resets the pointer, not the statement as addRow does, so the Statement is destroyed.
    void endTable() override { insert_.reset(); }

private:
    // Width of each CHAR(n) column, 0 for the others.
    std::vector<int> fixedWidths(const QString& table, const QStringList& columns) {
        Statement info(db_, QStringLiteral("PRAGMA table_info(%1)").arg(table).toUtf8());
        std::vector<int> widths(std::size_t(columns.size()), 0);
        std::vector<bool> known(std::size_t(columns.size()), false);
        // Anchored at the start, so CHAR(10) gives 10, while VARCHAR(10) and CHARACTER VARYING(10)
        // don't match and keep 0.
        static const QRegularExpression fixed(
            QStringLiteral("^\\s*(?:N?CHAR|CHARACTER)\\s*\\((\\d+)\\)"),
            QRegularExpression::CaseInsensitiveOption);
        while (info.step()) {
            const QString name = QString::fromUtf8(info.columnText(1));
            // Names are compared without case, as SQLite does. The first match wins, so a column
            // listed twice leaves its second entry unknown and throws below.
            qsizetype found = -1;
            for (qsizetype k = 0; k < columns.size() && found < 0; ++k)
                if (columns[k].compare(name, Qt::CaseInsensitive) == 0)
                    found = k;
            if (found < 0)
                continue;
            known[std::size_t(found)] = true;
            const auto match = fixed.match(QString::fromUtf8(info.columnText(2)));
            if (match.hasMatch())
                widths[std::size_t(found)] = match.captured(1).toInt();
        }
        // table_info yields no rows for a table that doesn't exist, so that case also ends here,
        // naming the first column.
        for (qsizetype k = 0; k < columns.size(); ++k)
            if (!known[std::size_t(k)])
                throw rtl::Exception(
                    QStringLiteral("La tabla %1 no tiene la columna %2").arg(table, columns[k]));
        return widths;
    }

    QByteArray padded(const QByteArray& utf8, int width, std::size_t column) const {
        const qsizetype n = characters(utf8);
        if (n > width)
            throw rtl::Exception(
                QStringLiteral("El valor \"%1\" no cabe en %2.%3 (%4 caracteres)")
                    .arg(QString::fromUtf8(utf8), table_, columns_[qsizetype(column)])
                    .arg(width));
        // With width 5, "año" gets 5 - 3 = 2 spaces and takes 6 bytes.
        return n == width ? utf8 : utf8 + QByteArray(width - n, ' ');
    }

    Database& db_;
    QString table_;
    QStringList columns_;
    std::vector<int> widths_;
    std::unique_ptr<Statement> insert_;
};

} // namespace

std::unique_ptr<Target> sqliteTarget(Database& db) {
    return std::make_unique<SqliteTarget>(db);
}

} // namespace gendb
