/*
 * Runs report queries on PostgreSQL through prepared statements that are kept for the session.
 * execute finds or builds the positional text in statements_, converts the parameters, and send
 * picks or prepares the statement for their types; the rows then stream one by one from the
 * connection into the sink. Values travel as text both ways, except binary blobs going out, so the
 * session settings made in connectPostgres have to match what readValue parses.
 */
#include "Backend.h"
#include "Binding.h"
#include "DateText.h"
#include "StatementCache.h"
#include "appserver/Postgres.h"
#include "rtl/Exceptions.h"
#include "rtl/MessageValue.h"

#include <algorithm>
#include <cstdlib>

namespace appserver {

namespace {

using data::FieldType;

// Statements kept per session: the report's lookups and the few queries a
// window runs again.
constexpr std::size_t kKeptStatements = 16;

// Type identifiers of PostgreSQL's built-in types (pg_type.oid), fixed since
// the catalog began.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kChar = 18,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kFloat4 = 700,
    kFloat8 = 701,
    kMoney = 790,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// Indexes count from 0 and PostgreSQL's markers from 1, so index 0 gives $1.
QString postgresMarker(int index) {
    return QStringLiteral("$%1").arg(index + 1);
}

data::ColumnInfo describeColumn(const pg::Result& result, int column) {
    // String with size 0 is the starting point, which the cases below refine; a varchar column
    // changes only the size.
    data::ColumnInfo info{QString::fromUtf8(result.columnName(column)), FieldType::String, 0};
    const int modifier = result.columnModifier(column);
    switch (result.columnType(column)) {
    case kInt2:
        info.type = FieldType::SmallInt;
        break;
    case kInt4:
        info.type = FieldType::Integer;
        break;
    case kInt8:
        info.type = FieldType::LargeInt;
        break;
    case kFloat4:
    case kFloat8:
    // Exact numerics are delivered as doubles too, since readValue parses every Float column with
    // strtod.
    case kNumeric:
        info.type = FieldType::Float;
        break;
    case kMoney:
        info.type = FieldType::Currency;
        break;
    case kBpchar:
        info.type = FieldType::FixedChar;
        // The type modifier of a length-limited text type is the length plus 4: char(10) reports
        // 14 and gives 10. Without a limit it is -1, and the size stays 0.
        info.size = modifier > 4 ? modifier - 4 : 0;
        break;
    case kChar:
        info.type = FieldType::FixedChar;
        info.size = 1;
        break;
    case kVarchar:
        info.size = modifier > 4 ? modifier - 4 : 0;
        break;
    case kTimestamp:
    case kTimestampTz:
        info.type = FieldType::DateTime;
        break;
    case kDate:
        info.type = FieldType::Date;
        break;
    case kTime:
        info.type = FieldType::Time;
        break;
    case kBool:
        info.type = FieldType::Boolean;
        break;
    case kBytea:
        info.type = FieldType::Blob;
        break;
    default: // text, name and every other type arrive as their text
        break;
    }
    return info;
}

// Host and port of "host", "host:port", "[v6]" or "[v6]:port".
std::pair<QString, QString> splitServer(const QString& server) {
    const QString s = server.trimmed();
    // Brackets keep the colons of an IPv6 address apart from the port: "[::1]:5433" gives "::1"
    // and "5433".
    if (s.startsWith(QLatin1Char('['))) {
        const qsizetype close = s.indexOf(QLatin1Char(']'));
        if (close > 0) {
            const QString rest = s.mid(close + 1);
            return {s.mid(1, close - 1),
                    rest.startsWith(QLatin1Char(':')) ? rest.mid(1) : QString()};
        }
    }
    const qsizetype colon = s.lastIndexOf(QLatin1Char(':'));
    // Only a single colon separates a port: "db:5433" is split, while a bare "::1" has two and is
    // taken whole as the host.
    if (colon > 0 && s.indexOf(QLatin1Char(':')) == colon)
        return {s.left(colon), s.mid(colon + 1)};
    return {s, QString()};
}

pg::Parameters toParameters(const std::vector<BoundValue>& values) {
    using Kind = BoundValue::Kind;
    pg::Parameters out;
    for (const BoundValue& v : values) {
        switch (v.kind) {
        case Kind::Null:
            out.addNull();
            break;
        case Kind::Integer:
            // Every integer goes as an eight-byte one, so the size of a value never changes the
            // type list that send looks up.
            out.add(kInt8, QByteArray::number(qlonglong(v.integer)));
            break;
        case Kind::Boolean:
            out.add(kBool, v.integer ? "t" : "f");
            break;
        case Kind::Float:
            // Seventeen significant digits are enough for any double to be read back as exactly
            // the same value.
            out.add(kFloat8, QByteArray::number(v.number, 'g', 17));
            break;
        case Kind::DateTime:
            out.add(kTimestamp, formatIsoDateTime(rtl::TDateTime(v.number)));
            break;
        case Kind::Text:
            // Untyped, so that the server reads it as the type of what it is
            // compared with: a fixed-width column keeps its own comparison.
            out.add(0, v.bytes);
            break;
        case Kind::Blob:
            // Binary format passes the bytes as they are, without escaping, and lets them contain
            // zeros.
            out.add(kBytea, v.bytes, true);
            break;
        }
    }
    return out;
}

// A command text in positional form and the statements of the session
// prepared from it: one for each list of parameter types it was sent with (a
// null value leaves its type to the server, a value gives its own).
struct Prepared {
    QByteArray text;
    QStringList names;
    std::vector<std::pair<std::vector<Oid>, QByteArray>> statements; // types, name
};

class PostgresBackend final : public Backend {
public:
    explicit PostgresBackend(const pg::Connection::KeywordValues& keywordValues)
        : conn_(keywordValues) {}

    void execute(const QString& commandText, const data::TParams& params,
                 data::RowSink& sink) override {
        std::shared_ptr<Prepared> p = statements_.find(commandText);
        if (!p) {
            const PositionalStatement positional = toPositional(commandText, postgresMarker);
            p = std::make_shared<Prepared>(
                Prepared{positional.text.toUtf8(), positional.names, {}});
            // Converted before the entry is added, so that a missing parameter throws without
            // putting anything in the cache or evicting another entry.
            const pg::Parameters parameters = toParameters(bindValues(p->names, params));
            // The evicted entry's statements are released before the send: DEALLOCATE is a command
            // of its own, and running it later would drain the rows of the new query.
            release(statements_.add(commandText, p));
            send(*p, parameters);
        } else {
            send(*p, toParameters(bindValues(p->names, params)));
        }
        std::vector<data::ColumnInfo> columns;
        bool described = false;
        // If the sink throws in this loop, the unread rows stay on the connection until the next
        // command drains them.
        while (pg::Result result = conn_.nextRow()) {
            // The first result describes the columns even when it has no rows, so an empty query
            // still gives the sink its column list before any row could come.
            if (!described) {
                for (int c = 0; c < result.columns(); ++c)
                    columns.push_back(describeColumn(result, c));
                sink.columns(columns);
                described = true;
            }
            for (int r = 0; r < result.rows(); ++r) {
                sink.beginRow();
                for (int c = 0; c < int(columns.size()); ++c)
                    readValue(result, r, c, columns[std::size_t(c)], sink);
                sink.endRow();
            }
        }
        if (!described)
            sink.columns(columns);
    }

private:
    // Sends the statement prepared for these types, preparing it first when
    // the session has none.
    void send(Prepared& p, const pg::Parameters& parameters) {
        // The type list has to match exactly, because a prepared statement's types are fixed. A
        // parameter that is null on one run and the integer 5 on the next needs two statements,
        // for types 0 and 20; null and text share one, as both are sent as 0.
        const auto it = std::find_if(p.statements.begin(), p.statements.end(),
                                     [&](const auto& s) { return s.first == parameters.types; });
        if (it != p.statements.end()) {
            conn_.sendPreparedRowByRow(it->second, parameters);
            return;
        }
        // The counter only grows, so a name is never used twice in a session, even after a failed
        // prepare or a release.
        const QByteArray name = "qti_" + QByteArray::number(++statementsMade_);
        conn_.prepare(name, p.text, parameters.types);
        // Recorded only once prepare has succeeded; after a refusal the next run prepares again
        // instead of sending a name the server does not know.
        p.statements.emplace_back(parameters.types, name);
        conn_.sendPreparedRowByRow(name, parameters);
    }

    // Lets the session forget the statements of an entry the cache let go.
    void release(const std::shared_ptr<Prepared>& evicted) {
        if (!evicted)
            return;
        // One entry can own several statements, one for each type list. Their names hold just
        // lower-case letters, digits and an underscore, so they need no quoting.
        for (const auto& s : evicted->statements)
            conn_.exec("DEALLOCATE " + s.second);
    }

    static void readValue(const pg::Result& result, int r, int c, const data::ColumnInfo& column,
                          data::RowSink& sink) {
        if (result.isNull(r, c)) {
            sink.setNull(c);
            return;
        }
        const char* text = result.value(r, c);
        const int length = result.length(r, c);
        // Chosen by the type describeColumn gave the column, so a type added there needs a
        // matching case here or its values arrive as text.
        switch (column.type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt:
            sink.setInteger(c, std::strtoll(text, nullptr, 10));
            return;
        case FieldType::Float:
        case FieldType::Currency:
            sink.setFloat(c, std::strtod(text, nullptr));
            return;
        case FieldType::Boolean:
            // PostgreSQL writes booleans as t and f.
            sink.setInteger(c, text[0] == 't' ? 1 : 0);
            return;
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Time:
            sink.setDateTime(c, readDateTime(column, text, length));
            return;
        case FieldType::Blob: {
            std::size_t size = 0;
            // Decodes the server's text form of the bytes into memory that libpq allocates. The
            // sink gets a view of it, valid only until PQfreemem below.
            unsigned char* bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
            if (!bytes)
                throw rtl::Exception(
                    QStringLiteral("libpq: sin memoria para leer %1").arg(column.name));
            sink.setBlob(c, QByteArrayView(reinterpret_cast<const char*>(bytes), qsizetype(size)));
            PQfreemem(bytes);
            return;
        }
        default:
            sink.setText(c, text, length);
            return;
        }
    }

    static rtl::TDateTime readDateTime(const data::ColumnInfo& column, const char* text,
                                       int length) {
        rtl::TDateTime value;
        bool ok = false;
        if (column.type == FieldType::Time) {
            // A time of day is day 0 with that time.
            const QByteArray dated = QByteArray("1899-12-30 ") + QByteArray(text, length);
            ok = parseIsoDateTime(dated.constData(), std::size_t(dated.size()), value);
        } else {
            ok = parseIsoDateTime(text, std::size_t(length), value);
        }
        // A value the parser refuses, such as PostgreSQL's "infinity", stops the query with an
        // error that names the column.
        if (!ok)
            throw rtl::Exception(
                QStringLiteral("La columna %1 tiene una fecha no válida: \"%2\"")
                    .arg(column.name, rtl::MessageValue(QString::fromUtf8(text, length))));
        return value;
    }

    pg::Connection conn_;
    StatementCache<Prepared> statements_{kKeptStatements};
    unsigned long long statementsMade_ = 0;
};

} // namespace

// Empty host, port, user and password are left out rather than sent empty, so that libpq applies
// its own defaults, such as its environment variables or the local server.
std::unique_ptr<Backend> connectPostgres(const ConnectionContext& context) {
    const auto [host, port] = splitServer(context.server);
    pg::Connection::KeywordValues keywords;
    if (!host.isEmpty())
        keywords.emplace_back("host", host.toUtf8());
    if (!port.isEmpty())
        keywords.emplace_back("port", port.toUtf8());
    keywords.emplace_back("dbname", context.alias.toUtf8());
    if (!context.user.isEmpty())
        keywords.emplace_back("user", context.user.toUtf8());
    if (!context.password.isEmpty())
        keywords.emplace_back("password", context.password.toUtf8());
    // Texts are decoded as UTF-8 everywhere above, so the server is told to convert to it whatever
    // the database's own encoding. The options further down fix the ISO date style, the form
    // parseIsoDateTime reads.
    keywords.emplace_back("client_encoding", "UTF8");
    keywords.emplace_back("connect_timeout", "10");
    keywords.emplace_back("fallback_application_name", "CNmVosel");
    // The module only reads: every transaction of the session is read-only.
    keywords.emplace_back("options", "-c default_transaction_read_only=on -c DateStyle=ISO,YMD "
                                     "-c extra_float_digits=1");
    // The connection is made inside the constructor, so a failure arrives here, with the password
    // already masked, and gains the database and server names.
    try {
        return std::make_unique<PostgresBackend>(keywords);
    } catch (const rtl::Exception& e) {
        const QString server =
            context.server.trimmed().isEmpty() ? QStringLiteral("local") : context.server.trimmed();
        throw rtl::Exception(
            QStringLiteral("No se pudo conectar con la base de datos \"%1\" (protocolo postgresql, "
                           "servidor %2): %3")
                .arg(rtl::MessageValue(context.alias), rtl::MessageValue(server), e.message()));
    }
}

} // namespace appserver
