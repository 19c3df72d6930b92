#pragma once
// The contract between the remote client data sets and the application server:
// a data set sends a provider name, a command text and its parameters, and the
// server streams the result into a RowSink, column descriptions first.

#include "data/FieldType.h"
#include "data/Params.h"
#include "rtl/DateTime.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace data {

struct ColumnInfo {
    QString name;   // as the SELECT list names it
    FieldType type; // never Unknown: a server that cannot tell (an expression
                    // column null in its first row) says Float
    int size = 0;   // width of a text column, 0 when the server gives none
};

/// Receives a result set. Calls come in the order: columns once, then for each
/// row beginRow, one set... per column (any order, a column not set is null),
/// endRow. Text arrives as UTF-8. A value whose kind differs from the column's
/// type (an integer in a Float column) is converted by the sink.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void columns(const std::vector<ColumnInfo>& columns) = 0;
    virtual void beginRow() = 0;
    virtual void setNull(int column) = 0;
    virtual void setInteger(int column, std::int64_t value) = 0;
    virtual void setFloat(int column, double value) = 0;
    virtual void setText(int column, const char* utf8, qsizetype length) = 0;
    virtual void setDateTime(int column, rtl::TDateTime value) = 0;
    virtual void setBlob(int column, QByteArrayView bytes) = 0;
    virtual void endRow() = 0;
};

/// The application server as a data set sees it. Implementations throw
/// rtl::Exception with the server's message when a statement is refused.
class IRemoteServer {
public:
    virtual ~IRemoteServer() = default;
    /// Runs the provider with the command text (may be empty for a provider
    /// whose statement lives on the server) and the parameter values.
    virtual void fetch(const QString& provider, const QString& commandText, const TParams& params,
                       RowSink& sink) = 0;

    /// A run of short statements begins (see ReadRun): until it ends, the
    /// server may answer them from one read of the database instead of one
    /// read each, held for a millisecond at most at a time. Runs may nest; a
    /// server that cannot share reads ignores them. None of the three throws.
    virtual void beginReadRun() {}
    /// Ends the read a run holds now, if any; the run's next statement
    /// begins another.
    virtual void pauseReadRun() {}
    /// Ends the read a run holds now if it has been held its longest time,
    /// for a run whose next statement may be a while in coming.
    virtual void expireReadRun() {}
    /// The run begun last ends, and with the outermost one its read.
    virtual void endReadRun() {}
};

} // namespace data
