#pragma once
// A cell's text cut into literal pieces and bracketed expressions.

#include <QString>

#include <vector>

namespace reportkit {

struct TextPart {
    bool expression = false;
    QString text; // the literal, or the expression between the brackets (trimmed)
};

/// Splits "Periodo: [gDtFecInic] - [gDtFecFina]" into its parts. Brackets nest
/// ("[Copy([x], 1, 2)]" is one expression) and quoted texts inside an
/// expression may hold brackets. A '[' without its ']' is literal text, and so
/// is "[]".
std::vector<TextPart> splitExpressions(const QString& text);

} // namespace reportkit
