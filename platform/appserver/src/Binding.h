#pragma once
// From a command text with ":NAME" markers and its parameters to a statement
// with positional markers and the values to bind, whatever the backend.

#include "data/Params.h"
#include "rtl/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace appserver {

struct BoundValue {
    enum class Kind : std::uint8_t { Null, Integer, Float, Text, DateTime, Boolean, Blob };
    Kind kind = Kind::Null;
    std::int64_t integer = 0; // Integer, Boolean (0 or 1)
    double number = 0;        // Float; DateTime as TDateTime days
    QByteArray bytes;         // Text as UTF-8, Blob
};

/// A command text in the backend's own form: what depends on the text only,
/// so that a backend can keep it with the statement it prepared from it.
struct PositionalStatement {
    QString text;      // every marker replaced by the backend's positional marker
    QStringList names; // the parameter of each position, from the first
};

/// Each distinct name gets one position, in order of first occurrence, so a
/// repeated name binds the same value everywhere.
PositionalStatement toPositional(const QString& commandText, QString (*marker)(int index));

/// One value per name, in order. A value is bound by the parameter's declared
/// data type, or by the variant's own type when the parameter has none.
/// Throws rtl::Exception when a name is one the list lacks.
std::vector<BoundValue> bindValues(const QStringList& names, const data::TParams& params);

} // namespace appserver
