#include "Backend.h"
#include "Binding.h"
#include "DateText.h"
#include "PayrollFile.h"
#include "StatementCache.h"
#include "appserver/Sqlite.h"
#include "rtl/Exceptions.h"
#include "rtl/MessageValue.h"
#include "rtl/WriteTarget.h"

#include <QByteArray>
#include <QElapsedTimer>

namespace appserver {

namespace {

using data::FieldType;

// Statements kept per connection: the report's lookups and the few queries a
// window runs again.
constexpr std::size_t kKeptStatements = 16;

// A run's statements share one read of the database for at most this long
// (see data::IRemoteServer). Each read locks and unlocks the database file,
// which costs more than a short lookup itself; another program's write waits
// no longer for a shared read than for a statement of this length, which is
// also the shortest wait SQLite's own retry of a locked database makes.
constexpr qint64 kLongestSharedReadNs = 1'000'000;

QString sqliteMarker(int index) {
    // Index 0 gives "?1": SQLite numbers parameters from 1, and bind() places values[0] at
    // position 1 to match.
    return QStringLiteral("?%1").arg(index + 1);
}

// The column's type from its declared type, as the schema writes it; Unknown
// for an expression column or a type name this table does not know.
data::ColumnInfo declaredColumn(const char* name, const char* declType) {
    data::ColumnInfo info{QString::fromUtf8(name), FieldType::Unknown, 0};
    if (!declType)
        return info;
    // "varchar(30)" gives base VARCHAR and size 30; "NUMERIC(12,2)" gives base NUMERIC and, for
    // now, size 12. Without parentheses, or with no number in them, the size is 0.
    const QByteArray decl = QByteArray(declType).toUpper().simplified();
    const qsizetype open = decl.indexOf('(');
    const QByteArray base = (open < 0 ? decl : decl.left(open)).trimmed();
    if (open >= 0)
        info.size = decl.mid(open + 1).split(')').value(0).split(',').value(0).trimmed().toInt();
    // The order of the tests matters: SMALLINT and BIGINT also contain INT, CHAR would also match
    // the broader text test, and TIMESTAMP also starts with TIME. "CHARACTER VARYING" is not equal
    // to CHARACTER, so it falls through to String.
    if (base == "SMALLINT" || base == "INT2" || base == "TINYINT")
        info.type = FieldType::SmallInt;
    else if (base == "BIGINT" || base == "INT8")
        info.type = FieldType::LargeInt;
    else if (base.contains("INT"))
        info.type = FieldType::Integer;
    else if (base == "CHAR" || base == "CHARACTER" || base == "NCHAR")
        info.type = FieldType::FixedChar;
    else if (base.contains("CHAR") || base == "TEXT" || base == "CLOB")
        info.type = FieldType::String;
    else if (base.contains("DOUB") || base.contains("FLOA") || base == "REAL" ||
             base == "NUMERIC" || base == "DECIMAL")
        info.type = FieldType::Float;
    else if (base.startsWith("TIMESTAMP") || base == "DATETIME")
        info.type = FieldType::DateTime;
    else if (base == "DATE")
        info.type = FieldType::Date;
    else if (base.startsWith("TIME"))
        info.type = FieldType::Time;
    else if (base == "BOOLEAN" || base == "BOOL")
        info.type = FieldType::Boolean;
    else if (base == "BLOB" || base == "BYTEA")
        info.type = FieldType::Blob;
    // Only text types keep a length; the 12 read from "NUMERIC(12,2)" is dropped here.
    if (info.type != FieldType::FixedChar && info.type != FieldType::String)
        info.size = 0;
    return info;
}

FieldType typeOfValue(int storageClass) {
    switch (storageClass) {
    case SQLITE_INTEGER:
        // SQLite integers hold up to 64 bits, so the widest integer type is chosen.
        return FieldType::LargeInt;
    case SQLITE_TEXT:
        return FieldType::String;
    case SQLITE_BLOB:
        return FieldType::Blob;
    default:
        return FieldType::Float; // a real, or a null that tells nothing
    }
}

// A statement kept for its command text: the positional form's names and the
// declared column types are the text's, the values and the types of
// expression columns each run's.
struct Prepared {
    Prepared(sqlite::Database& db, const PositionalStatement& positional)
        : statement(db, positional.text.toUtf8(), sqlite::Statement::Use::Kept)
        , names(positional.names) {
        const int n = statement.columnCount();
        declared.reserve(std::size_t(n));
        for (int c = 0; c < n; ++c)
            declared.push_back(
                declaredColumn(statement.columnName(c), statement.columnDeclType(c)));
    }

    sqlite::Statement statement;
    QStringList names;
    std::vector<data::ColumnInfo> declared;
    bool running = false;
};

// Marks a prepared statement as running and, on every exit, leaves it ready
// for the next run: reset, so that it holds no read on the database, and its
// parameters null, so that no value outlives the run.
class Run {
public:
    explicit Run(Prepared& p)
        : p_(p) {
        p_.running = true;
    }
    ~Run() {
        p_.statement.reset();
        p_.statement.clearBindings();
        p_.running = false;
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

private:
    Prepared& p_;
};

class SqliteBackend final : public Backend {
public:
    explicit SqliteBackend(const QString& path)
        : db_(openPayrollFile(path))
        , guard_(path) {
        // LIKE tells letter case apart, as on PostgreSQL.
        db_.exec("PRAGMA case_sensitive_like = ON");
        // A large ORDER BY or GROUP BY (the report's aggregate) sorts in
        // helper threads instead of the calling one alone.
        db_.exec("PRAGMA threads = 4");
    }

    void execute(const QString& commandText, const data::TParams& params,
                 data::RowSink& sink) override {
        if (runs_ > 0 && !reading_ && executing_ == 0 && sqlite3_get_autocommit(db_.handle())) {
            // Deferred: the read, and its lock, come with the first statement.
            db_.exec("BEGIN");
            reading_ = true;
            readSince_.start();
        }
        ++executing_;
        try {
            runStatement(commandText, params, sink);
        } catch (...) {
            // A failure ends the read: the transaction may have gone with it,
            // and the next statement reads afresh.
            if (--executing_ == 0)
                finishRead();
            throw;
        }
        if (--executing_ == 0 && reading_ &&
            (runs_ == 0 || endWanted_ || readSince_.nsecsElapsed() >= kLongestSharedReadNs))
            finishRead();
    }

    void beginReadRun() override { ++runs_; }

    void pauseReadRun() override { finishReadWhenIdle(); }

    // Between two statements nothing else would end the read: the reader's
    // own work may take longer than the read may be held.
    void expireReadRun() override {
        if (reading_ && readSince_.nsecsElapsed() >= kLongestSharedReadNs)
            finishReadWhenIdle();
    }

    void endReadRun() override {
        if (runs_ == 0)
            return;
        if (--runs_ == 0)
            finishReadWhenIdle();
    }

private:
    // A read ends between statements: one asked to end while a statement
    // runs (a reader of its rows that pauses) ends when that one does.
    void finishReadWhenIdle() {
        if (executing_ > 0)
            endWanted_ = reading_;
        else
            finishRead();
    }

    void finishRead() noexcept {
        if (!reading_)
            return;
        reading_ = false;
        endWanted_ = false;
        sqlite3* db = db_.handle();
        if (sqlite3_get_autocommit(db))
            return;
        // A transaction that only read commits without writing anything; if
        // it cannot, it is rolled back, which ends it all the same.
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    void runStatement(const QString& commandText, const data::TParams& params,
                      data::RowSink& sink) {
        std::shared_ptr<Prepared> p = statements_.find(commandText);
        std::vector<BoundValue> values;
        if (p && !p->running) {
            values = bindValues(p->names, params);
        } else {
            // A statement is prepared once the values are known, so that a
            // missing parameter is reported before the text is compiled.
            const PositionalStatement positional = toPositional(commandText, sqliteMarker);
            values = bindValues(positional.names, params);
            const bool runningAlready = p != nullptr;
            p = std::make_shared<Prepared>(db_, positional);
            // A statement already running further up (a sink that reads
            // again) is left to that run; this one runs apart.
            if (!runningAlready)
                statements_.add(commandText, p);
        }
        const Run run(*p);
        sqlite::Statement& stmt = p->statement;
        bind(stmt, values);

        std::vector<data::ColumnInfo> columns = p->declared;
        const int n = int(columns.size());
        bool hasRow = stmt.step();
        // Expression columns have no declared type: the first row tells.
        for (int c = 0; c < n; ++c) {
            if (columns[std::size_t(c)].type == FieldType::Unknown)
                columns[std::size_t(c)].type =
                    typeOfValue(hasRow ? stmt.columnType(c) : SQLITE_NULL);
        }
        std::vector<bool> isDate(columns.size());
        for (int c = 0; c < n; ++c)
            isDate[std::size_t(c)] = data::isDateTimeType(columns[std::size_t(c)].type);

        sink.columns(columns);
        for (; hasRow; hasRow = stmt.step()) {
            sink.beginRow();
            for (int c = 0; c < n; ++c)
                readValue(stmt, c, isDate[std::size_t(c)], columns[std::size_t(c)], sink);
            sink.endRow();
        }
    }

    static void bind(sqlite::Statement& stmt, const std::vector<BoundValue>& values) {
        using Kind = BoundValue::Kind;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int position = int(i) + 1;
            const BoundValue& v = values[i];
            switch (v.kind) {
            case Kind::Null:
                stmt.bindNull(position);
                break;
            case Kind::Integer:
            case Kind::Boolean:
                stmt.bindInt64(position, v.integer);
                break;
            case Kind::Float:
                stmt.bindDouble(position, v.number);
                break;
            case Kind::DateTime:
                // SQLite has no storage class for dates, so they travel as text, and comparing
                // them with stored dates is a text comparison.
                stmt.bindText(position, formatIsoDateTime(rtl::TDateTime(v.number)));
                break;
            case Kind::Text:
                stmt.bindText(position, v.bytes);
                break;
            case Kind::Blob:
                stmt.bindBlob(position, v.bytes);
                break;
            }
        }
    }

    static void readValue(const sqlite::Statement& stmt, int c, bool isDate,
                          const data::ColumnInfo& column, data::RowSink& sink) {
        switch (stmt.columnType(c)) {
        case SQLITE_NULL:
            sink.setNull(c);
            return;
        case SQLITE_INTEGER:
            sink.setInteger(c, stmt.columnInt64(c));
            return;
        case SQLITE_FLOAT:
            sink.setFloat(c, stmt.columnDouble(c));
            return;
        case SQLITE_BLOB:
            sink.setBlob(c, stmt.columnBlob(c));
            return;
        default:
            break;
        }
        const char* text = stmt.columnText(c);
        const int length = stmt.columnBytes(c);
        if (!isDate) {
            sink.setText(c, text, length);
            return;
        }
        rtl::TDateTime value;
        if (!parseIsoDateTime(text, std::size_t(length), value))
            throw rtl::Exception(
                QStringLiteral("La columna %1 tiene una fecha no válida: \"%2\"")
                    .arg(column.name, rtl::MessageValue(QString::fromUtf8(text, length))));
        sink.setDateTime(c, value);
    }

    // Declared before the statements, so that they are finalized first.
    sqlite::Database db_;
    rtl::ProtectedFile guard_; // no export of the process replaces the database
    StatementCache<Prepared> statements_{kKeptStatements};
    int runs_ = 0;           // read runs begun and not ended
    int executing_ = 0;      // statements running now (a reader may send another)
    bool reading_ = false;   // a transaction begun for a run is open
    bool endWanted_ = false; // its end was asked for while a statement ran
    QElapsedTimer readSince_;
};

} // namespace

std::unique_ptr<Backend> connectSqlite(const ConnectionContext& context) {
    try {
        return std::make_unique<SqliteBackend>(context.alias);
    } catch (const rtl::Exception& e) {
        throw rtl::Exception(
            QStringLiteral(
                "No se pudo conectar con la base de datos \"%1\" (protocolo sqlite, servidor "
                "local): %2")
                .arg(rtl::MessageValue(context.alias), e.message()));
    }
}

} // namespace appserver
