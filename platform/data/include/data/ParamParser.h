#pragma once
// Finds the ":NAME" parameter markers of a command text. A colon inside a
// quoted literal ('...' or "...") is text, and "::" is an escaped colon.

#include <QString>

#include <vector>

namespace data {

struct ParamOccurrence {
    qsizetype offset; // position of the colon
    qsizetype length; // colon and name
    QString name;
};

std::vector<ParamOccurrence> findParams(const QString& commandText);

/// The command text with every marker replaced by what makeMarker returns for
/// the index of its name in `names` (letter case ignored), so that a repeated
/// name always maps to the same positional parameter. "::" becomes ":".
/// Throws rtl::Exception when a marker's name is not in `names`.
QString replaceParams(const QString& commandText, const QStringList& names,
                      QString (*makeMarker)(int index));

} // namespace data
