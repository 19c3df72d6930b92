#pragma once
// From a command text with ":NAME" markers and its parameters to a statement
// with positional markers and the values to bind, whatever the backend.

#include "data/Params.h"
#include "rtl/DateTime.h"

#include <QByteArray>
#include <QString>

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

struct BoundStatement {
    QString text;                   // every marker replaced by the backend's positional marker
    std::vector<BoundValue> values; // one per distinct name, in marker order
};

/// Each distinct name gets one position, in order of first occurrence, so a
/// repeated name binds the same value everywhere. A value is bound by the
/// parameter's declared data type, or by the variant's own type when the
/// parameter has none. Throws rtl::Exception when the text names a parameter
/// that the list lacks.
BoundStatement bindParameters(const QString& commandText, const data::TParams& params,
                              QString (*marker)(int index));

} // namespace appserver
