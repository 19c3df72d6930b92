/*
 * Wraps SQLite's C interface so that handles are released by destructors and failures arrive as
 * exceptions. A Database opens the file and runs plain commands; a Statement compiles one query on
 * that connection, takes its values, steps through the rows and can be reset for another run.
 * Statements borrow the connection's handle, so they must be destroyed before their Database.
 */
#include "appserver/Sqlite.h"

#include "rtl/Exceptions.h"

#include <QUrl>

namespace appserver::sqlite {

namespace {

// The message and code are those of the connection's latest call, so this must run before any
// other call on it.
[[noreturn]] void fail(sqlite3* db, int rc) {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw Error(QString::fromUtf8(message), db ? sqlite3_extended_errcode(db) : rc);
}

} // namespace

Database::Database(const QString& path, Mode mode) {
    int flags = SQLITE_OPEN_READONLY;
    QByteArray name = path.toUtf8();
    if (mode == Mode::ReadWriteCreate) {
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    } else if (mode == Mode::Immutable) {
        // Only a URI carries the parameter; the path is percent-encoded in it.
        flags |= SQLITE_OPEN_URI;
        name = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    }
    // A connection is used by one thread at a time (its owner's): SQLite need
    // not take the connection's mutex on every call, a million rows of a
    // result being tens of millions of calls.
    flags |= SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // both are copied out first.
        const QString message = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error(message, code);
    }
    sqlite3_extended_result_codes(db_, 1);
    // SQLite opens lazily, so a file that is no database would only fail at its first query.
    // Reading the schema makes it fail here. The handle is closed by hand because a constructor
    // that throws gets no destructor call.
    if (mode != Mode::ReadWriteCreate) {
        try {
            exec("SELECT count(*) FROM sqlite_schema");
        } catch (...) {
            sqlite3_close(db_);
            db_ = nullptr;
            throw;
        }
    }
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::exec(const QByteArray& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The text is copied before SQLite's buffer is freed.
        const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        throw Error(text, sqlite3_extended_errcode(db_));
    }
}

QString Database::errorMessage() const {
    return QString::fromUtf8(sqlite3_errmsg(db_));
}

Statement::Statement(Database& db, QByteArrayView utf8Sql, Use use)
    : db_(db.handle()) {
    const char* tail = nullptr;
    // The flag tells SQLite that the statement will live long, so it spares the small memory pool
    // meant for brief use.
    const unsigned flags = use == Use::Kept ? SQLITE_PREPARE_PERSISTENT : 0;
    check(sqlite3_prepare_v3(db_, utf8Sql.data(), int(utf8Sql.size()), flags, &stmt_, &tail));
    if (!stmt_)
        throw rtl::Exception(QStringLiteral("La consulta no tiene ninguna sentencia"));
    // A second statement after the first would be silently ignored by SQLite;
    // what follows may only be blanks, semicolons and comments.
    const char* end = utf8Sql.data() + utf8Sql.size();
    // Compiling the tail tells the cases apart: "SELECT 1; -- x" leaves no statement and passes,
    // while "SELECT 1; SELECT 2" yields one and is refused, as is a tail that does not compile.
    if (tail && tail < end) {
        sqlite3_stmt* next = nullptr;
        const int rc = sqlite3_prepare_v2(db_, tail, int(end - tail), &next, nullptr);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next) {
            sqlite3_finalize(stmt_);
            throw rtl::Exception(
                QStringLiteral("La consulta contiene más de una sentencia; se admite una sola"));
        }
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::check(int rc) const {
    if (rc != SQLITE_OK)
        fail(db_, rc);
}

void Statement::bindNull(int position) {
    check(sqlite3_bind_null(stmt_, position));
}

void Statement::bindInt64(int position, std::int64_t value) {
    check(sqlite3_bind_int64(stmt_, position, value));
}

void Statement::bindDouble(int position, double value) {
    check(sqlite3_bind_double(stmt_, position, value));
}

void Statement::bindText(int position, QByteArrayView utf8) {
    // SQLite binds a null pointer as NULL, so an empty view without data passes "" to remain an
    // empty text. SQLITE_TRANSIENT has SQLite copy the bytes, and the caller's buffer may go at
    // once.
    check(sqlite3_bind_text64(stmt_, position, utf8.data() ? utf8.data() : "",
                              sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bindBlob(int position, QByteArrayView bytes) {
    check(sqlite3_bind_blob64(stmt_, position, bytes.data() ? bytes.data() : "",
                              sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT));
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(db_, rc);
}

void Statement::reset() {
    // The result repeats the last step's error, which step has already thrown.
    sqlite3_reset(stmt_);
}

// A reset keeps the bound values; this sets them to null.
void Statement::clearBindings() {
    sqlite3_clear_bindings(stmt_);
}

} // namespace appserver::sqlite
