#pragma once
// Reading and extending a command text for the query-by-example component.
// Quoted literals ('...' and "...") are skipped wherever keywords or commas
// are looked for.

#include <QHash>
#include <QString>
#include <QStringList>

namespace Upararep::qbe {

/// The columns of the first SELECT list: the name each column gets in the
/// result (upper-cased) and the expression that gives it ("NOM_CONC" ->
/// "B.NOM_CONC", "TOTAL" -> "SUM(A.VAL_ACUM)" for "SUM(A.VAL_ACUM) AS TOTAL").
/// Stars and expressions without a name are left out.
QHash<QString, QString> columnasDelSelect(const QString& text);

/// Position of the first "ORDER BY" of the text, letter case ignored, as the
/// order handlers find it; -1 when there is none.
qsizetype posicionOrderBy(const QString& text);

/// The text with the conditions (each a complete boolean expression) added
/// to its WHERE clause just before its ORDER BY (at the end without one),
/// each joined with AND; a text without WHERE gets one. In a text made of
/// lines (its part before ORDER BY ends with a line break) each condition
/// is a line of its own.
QString insertarCondiciones(const QString& text, const QStringList& condiciones);

/// The value for a LIKE pattern with ESCAPE '!': ! % and _ match themselves.
QString escaparLike(const QString& value);

} // namespace Upararep::qbe
