#pragma once
// The SQLite C library behind two RAII classes: every failing call throws
// rtl::Exception with SQLite's own message, so callers check no status codes.

#include "rtl/Exceptions.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <utility>

namespace appserver::sqlite {

/// A failed call: SQLite's message, and its extended result code.
class Error : public rtl::Exception {
public:
    Error(QString message, int code)
        : Exception(std::move(message))
        , code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

/// One connection to a database file, to be used by one thread at a time.
class Database {
public:
    enum class Mode {
        ReadOnly,        // the file must exist; nothing can be written through it
        Immutable,       // read-only, and SQLite may assume that nobody changes the
                         // file: no locks, no shared-memory or journal files
        ReadWriteCreate, // created when missing
    };

    /// Opens the file. A read-only open also reads the schema, so that a file
    /// that is no database fails here rather than at the first statement.
    Database(const QString& path, Mode mode);
    ~Database();
    Database(Database&& other) noexcept
        : db_(std::exchange(other.db_, nullptr)) {}
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }

    /// Runs statements without parameters or results (schema, pragmas);
    /// several may be separated by semicolons.
    void exec(const QByteArray& sql);
    /// The connection's message for the last failed call.
    QString errorMessage() const;

private:
    sqlite3* db_ = nullptr;
};

/// One compiled statement. The text must hold exactly one statement: an empty
/// text, or one with a second statement after the first, is refused.
class Statement {
public:
    enum class Use {
        Once, // run and finalized
        Kept, // kept to run again: SQLite then plans its memory for a long life
    };

    Statement(Database& db, QByteArrayView utf8Sql, Use use = Use::Once);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* handle() const { return stmt_; }

    /// Parameter positions start at 1, as in "?1".
    void bindNull(int position);
    void bindInt64(int position, std::int64_t value);
    void bindDouble(int position, double value);
    /// The bytes are copied.
    void bindText(int position, QByteArrayView utf8);
    void bindBlob(int position, QByteArrayView bytes);
    int parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

    /// Advances to the next row: true when there is one, false at the end.
    bool step();
    /// Back to before the first row, keeping the bound values; ends the read
    /// the statement holds. Never throws (the error it reports again is the
    /// one step() already threw).
    void reset();
    /// Every parameter back to null.
    void clearBindings();

    int columnCount() const { return sqlite3_column_count(stmt_); }
    const char* columnName(int column) const { return sqlite3_column_name(stmt_, column); }
    /// The column's declared type, null for an expression column.
    const char* columnDeclType(int column) const { return sqlite3_column_decltype(stmt_, column); }
    /// SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int columnType(int column) const { return sqlite3_column_type(stmt_, column); }
    std::int64_t columnInt64(int column) const { return sqlite3_column_int64(stmt_, column); }
    double columnDouble(int column) const { return sqlite3_column_double(stmt_, column); }
    /// UTF-8 text valid until the next step; columnBytes gives its length.
    const char* columnText(int column) const {
        return reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    }
    QByteArrayView columnBlob(int column) const {
        const void* p = sqlite3_column_blob(stmt_, column);
        return {static_cast<const char*>(p), qsizetype(sqlite3_column_bytes(stmt_, column))};
    }
    int columnBytes(int column) const { return sqlite3_column_bytes(stmt_, column); }

private:
    void check(int rc) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace appserver::sqlite
