/*
 * Runs commands on one libpq connection and turns failures into exceptions. exec, execParams and
 * prepare wait for the whole result, while sendRowByRow and sendPreparedRowByRow only start a
 * query, whose rows nextRow then hands out one at a time. rowsPending_ marks such a query as
 * unfinished; whatever starts a new command calls drain first, because libpq accepts no new send
 * until PQgetResult has returned null. A bulk load is beginCopy, any number of putCopyData calls,
 * then endCopy.
 */
#include "appserver/Postgres.h"

#include "rtl/Exceptions.h"

namespace appserver::pg {

namespace {

QString trimmed(const char* text) {
    return QString::fromUtf8(text ? text : "").trimmed();
}

// The parallel arrays libpq expects. They point into the bytes of the Parameters they were built
// from, which must therefore stay alive and unchanged until the libpq call returns.
struct ParamArrays {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    explicit ParamArrays(const Parameters& p) {
        for (int i = 0; i < p.count(); ++i) {
            // A null pointer is how libpq is told of an SQL null; an empty value keeps a valid
            // pointer and stays an empty string.
            values.push_back(p.isNull[i] ? nullptr : p.values[i].constData());
            lengths.push_back(int(p.values[i].size()));
            formats.push_back(p.binary[i] ? 1 : 0);
        }
    }
};

} // namespace

QString Result::errorMessage() const {
    if (!result_)
        return {};
    // Errors raised by libpq itself, such as a lost connection, carry no primary field; the full
    // message text stands in for it.
    QString message = trimmed(PQresultErrorField(result_, PG_DIAG_MESSAGE_PRIMARY));
    if (message.isEmpty())
        message = trimmed(PQresultErrorMessage(result_));
    const QString detail = trimmed(PQresultErrorField(result_, PG_DIAG_MESSAGE_DETAIL));
    if (!detail.isEmpty())
        message += QLatin1Char('\n') + detail;
    return message;
}

void Parameters::add(Oid type, QByteArray value, bool binaryFormat) {
    types.push_back(type);
    values.push_back(std::move(value));
    isNull.push_back(false);
    binary.push_back(binaryFormat);
}

void Parameters::addNull() {
    // Type 0 leaves the server to infer the parameter's type from the statement.
    types.push_back(0);
    values.emplace_back();
    isNull.push_back(true);
    binary.push_back(false);
}

Connection::Connection(const KeywordValues& keywordValues, bool expandDbname) {
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    QByteArray password;
    for (const auto& [keyword, value] : keywordValues) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
        if (keyword == "password")
            password = value;
    }
    // libpq reads both arrays up to a null keyword, so they need this closing entry.
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keywords.data(), values.data(), expandDbname ? 1 : 0);
    // Null means only that memory ran out; a refused connection still yields an object, whose
    // status is tested below.
    if (!conn_)
        throw rtl::Exception(QStringLiteral("libpq: sin memoria para la conexión"));
    // The server's notices and warnings (libpq prints them on standard error
    // as they come) are for its administrator, not for the report's user:
    // what fails reaches the user as an error, with a sentence of its own.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    if (PQstatus(conn_) != CONNECTION_OK) {
        QByteArray message = QByteArray(PQerrorMessage(conn_)).trimmed();
        // The destructor does not run for an object whose constructor throws, so the connection is
        // closed here, after its message has been copied.
        PQfinish(conn_);
        conn_ = nullptr;
        // libpq does not echo the password, but the guarantee that no message
        // carries it should not rest on that.
        if (!password.isEmpty())
            message.replace(password, "****");
        throw rtl::Exception(QString::fromUtf8(message));
    }
}

Connection::~Connection() {
    PQfinish(conn_);
}

QString Connection::errorMessage() const {
    return trimmed(PQerrorMessage(conn_));
}

// Prefers the message of the failed result and falls back to the connection's, which is all there
// is when libpq returned no result.
void Connection::failWith(Result result) {
    QString message = result ? result.errorMessage() : QString();
    if (message.isEmpty())
        message = errorMessage();
    throw Error(message);
}

void Connection::exec(const QByteArray& sql) {
    drain();
    Result result(PQexec(conn_, sql.constData()));
    const ExecStatusType status = result.status();
    if (!result || (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK))
        failWith(std::move(result));
}

Result Connection::execParams(const QByteArray& sql, const Parameters& parameters) {
    drain();
    const ParamArrays arrays(parameters);
    Result result(PQexecParams(conn_, sql.constData(), parameters.count(), parameters.types.data(),
                               arrays.values.data(), arrays.lengths.data(), arrays.formats.data(),
                               0));
    const ExecStatusType status = result.status();
    if (!result || (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK))
        failWith(std::move(result));
    return result;
}

void Connection::sendRowByRow(const QByteArray& sql, const Parameters& parameters) {
    drain();
    const ParamArrays arrays(parameters);
    if (!PQsendQueryParams(conn_, sql.constData(), parameters.count(), parameters.types.data(),
                           arrays.values.data(), arrays.lengths.data(), arrays.formats.data(), 0))
        throw Error(errorMessage());
    // Set as soon as the query is on its way, so that a caller who stops reading early leaves a
    // mark for the next drain. Single-row mode can only be chosen now, between the send and the
    // first PQgetResult.
    rowsPending_ = true;
    PQsetSingleRowMode(conn_);
}

void Connection::prepare(const QByteArray& name, const QByteArray& sql,
                         const std::vector<Oid>& types) {
    drain();
    Result result(
        PQprepare(conn_, name.constData(), sql.constData(), int(types.size()), types.data()));
    if (!result || result.status() != PGRES_COMMAND_OK)
        failWith(std::move(result));
}

void Connection::sendPreparedRowByRow(const QByteArray& name, const Parameters& parameters) {
    drain();
    const ParamArrays arrays(parameters);
    if (!PQsendQueryPrepared(conn_, name.constData(), parameters.count(), arrays.values.data(),
                             arrays.lengths.data(), arrays.formats.data(), 0))
        throw Error(errorMessage());
    rowsPending_ = true;
    PQsetSingleRowMode(conn_);
}

// Three rows come as three single-row results and then a PGRES_TUPLES_OK result with no rows,
// which still describes the columns; the call after that returns an empty Result. A query without
// rows gives just that last result.
Result Connection::nextRow() {
    if (!rowsPending_)
        return Result();
    Result result(PQgetResult(conn_));
    switch (result.status()) {
    case PGRES_SINGLE_TUPLE:
        return result;
    case PGRES_TUPLES_OK:
    case PGRES_COMMAND_OK:
        drain();
        return result;
    case PGRES_EMPTY_QUERY:
        drain();
        throw rtl::Exception(QStringLiteral("La consulta no tiene ninguna sentencia"));
    default:
        // Draining before the throw leaves the connection ready for another command; the failed
        // result keeps its own message meanwhile.
        drain();
        failWith(std::move(result));
    }
}

void Connection::drain() {
    if (!rowsPending_)
        return;
    // PQgetResult has to be called until it gives null, even after an error, before the query
    // counts as finished.
    while (PGresult* rest = PQgetResult(conn_))
        PQclear(rest);
    rowsPending_ = false;
}

void Connection::beginCopy(const QByteArray& copyStatement) {
    drain();
    Result result(PQexec(conn_, copyStatement.constData()));
    // Any other status means that the server is not waiting for data, for instance because the
    // table does not exist.
    if (result.status() != PGRES_COPY_IN)
        failWith(std::move(result));
}

void Connection::putCopyData(QByteArrayView data) {
    if (PQputCopyData(conn_, data.data(), int(data.size())) != 1)
        throw Error(errorMessage());
}

void Connection::endCopy() {
    // The null message ends the copy normally; a text here would make the server abort it.
    if (PQputCopyEnd(conn_, nullptr) != 1)
        throw Error(errorMessage());
    // Rejected data may be reported only now, so the load has succeeded only if this result says
    // so. The rest is read before throwing, to free the connection.
    Result result(PQgetResult(conn_));
    const bool ok = result.status() == PGRES_COMMAND_OK;
    while (PGresult* rest = PQgetResult(conn_))
        PQclear(rest);
    if (!ok)
        failWith(std::move(result));
}

} // namespace appserver::pg
