#pragma once
// The PostgreSQL client library (libpq) behind RAII classes: every failing call
// throws rtl::Exception with the server's or the library's own message.

#include "rtl/Exceptions.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>
#include <vector>

namespace appserver::pg {

/// A statement the server or libpq refused, with their message.
class Error : public rtl::Exception {
public:
    using Exception::Exception;
};

/// One result of libpq; frees it. A null result reads as no rows.
class Result {
public:
    Result() = default;
    explicit Result(PGresult* result)
        : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(Result&& other) noexcept
        : result_(std::exchange(other.result_, nullptr)) {}
    Result& operator=(Result&& other) noexcept {
        std::swap(result_, other.result_);
        return *this;
    }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    explicit operator bool() const { return result_ != nullptr; }
    PGresult* handle() const { return result_; }
    ExecStatusType status() const { return PQresultStatus(result_); }
    int rows() const { return PQntuples(result_); }
    int columns() const { return PQnfields(result_); }
    const char* columnName(int column) const { return PQfname(result_, column); }
    Oid columnType(int column) const { return PQftype(result_, column); }
    /// The type modifier: for char(n) and varchar(n) it is n + 4, -1 when none.
    int columnModifier(int column) const { return PQfmod(result_, column); }
    bool isNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
    /// Text of the value, valid while the result lives; length() bytes long.
    const char* value(int row, int column) const { return PQgetvalue(result_, row, column); }
    int length(int row, int column) const { return PQgetlength(result_, row, column); }

    /// The server's message of a failed result: its primary text, then its
    /// detail when it gives one.
    QString errorMessage() const;

private:
    PGresult* result_ = nullptr;
};

/// Values of one statement's positional parameters ("$1", "$2"...).
struct Parameters {
    std::vector<Oid> types;         // 0 lets the server infer the type
    std::vector<QByteArray> values; // text form, or bytes when binary
    std::vector<bool> isNull;
    std::vector<bool> binary;
    void add(Oid type, QByteArray value, bool binaryFormat = false);
    void addNull();
    int count() const { return int(types.size()); }
};

class Connection {
public:
    using KeywordValues = std::vector<std::pair<QByteArray, QByteArray>>;

    /// Connects with libpq's keywords ("host", "port", "dbname", "user",
    /// "password", "options"...). With expandDbname, "dbname" may itself be a
    /// connection string; never set it for a name that comes from outside.
    /// On failure throws with libpq's message, from which the password given
    /// here is blanked out.
    explicit Connection(const KeywordValues& keywordValues, bool expandDbname = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    PGconn* handle() const { return conn_; }

    /// Runs statements in one request, the simple way (schema, SET, BEGIN...).
    void exec(const QByteArray& sql);
    /// Runs one statement with parameters and returns all its rows.
    Result execParams(const QByteArray& sql, const Parameters& parameters);

    /// Sends one statement with parameters, to be read row by row with
    /// nextRow(): the server's rows are not held in memory all at once.
    void sendRowByRow(const QByteArray& sql, const Parameters& parameters);
    /// Prepares a named statement of the session, with those parameter types
    /// (0 lets the server infer one). Throws the server's message.
    void prepare(const QByteArray& name, const QByteArray& sql, const std::vector<Oid>& types);
    /// As sendRowByRow, for a statement prepared before; the values' types
    /// are the prepared ones.
    void sendPreparedRowByRow(const QByteArray& name, const Parameters& parameters);
    /// The next result of the statement sent: one row each, then a last result
    /// of no rows (which still describes the columns), then null results.
    /// Throws when the statement failed; the connection is then ready for the
    /// next statement.
    Result nextRow();

    /// COPY ... FROM STDIN: starts it, sends data, and ends it.
    void beginCopy(const QByteArray& copyStatement);
    void putCopyData(QByteArrayView data);
    void endCopy();

    QString errorMessage() const;

private:
    [[noreturn]] void failWith(Result result);
    void drain();

    PGconn* conn_ = nullptr;
    bool rowsPending_ = false;
};

} // namespace appserver::pg
