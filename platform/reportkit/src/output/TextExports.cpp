// Plain text and comma-separated values: the pages' lines of text.
#include "ExportFile.h"
#include "TextLines.h"
#include "reportkit/Export.h"

#include <cmath>

namespace reportkit {

namespace {

void write(QIODevice& out, const QString& text) {
    // The text is encoded before writing so that the count can be compared in bytes. A short count
    // is an error just as -1 is.
    const QByteArray bytes = text.toUtf8();
    if (out.write(bytes) != bytes.size())
        throw rtl::Exception(out.errorString());
}

// An empty progress function cannot cancel. A false answer leaves the export by exception, through
// the lambda that is writing.
void step(const ProgressFn& progress, int done, int total) {
    if (progress && !progress(done, total))
        throw ECancelled();
}

QString csvField(const QString& text, QChar separator) {
    const bool quote = text.contains(separator) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                       text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    if (!quote)
        return text;
    QString q = text;
    // Inner quotes are doubled before the outer ones go on, or those would be doubled too: 5" pipe
    // becomes "5"" pipe".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

void exportText(const PreparedReport& report, const QString& path, const TextOptions& options,
                const ProgressFn& progress) {
    // Zero or negative sizes fall back to the defaults, which also keeps the divisions below from
    // dividing by zero.
    const double charWidth = options.charWidth > 0 ? options.charWidth : 2.0;
    const double lineHeight = options.lineHeight > 0 ? options.lineHeight : 4.2;
    writeAtomically(path, [&](QIODevice& out) {
        const int pages = report.pageCount();
        for (int p = 0; p < pages; ++p) {
            if (p > 0 && options.pageBreaks)
                write(out, QStringLiteral("\f"));
            QString text;
            double lastY = report.pages()[std::size_t(p)].settings().topMargin;
            bool first = true;
            for (const TextLine& line : textLines(report.pages()[std::size_t(p)])) {
                // Vertical gaps become blank lines, so that blocks stay apart.
                const int gap = first ? 0 : int(std::lround((line.y - lastY) / lineHeight)) - 1;
                // With a line height of 4.2, baselines 12.6 mm apart are three lines, so two blank
                // lines go between them. Lines closer than that can give 0 or -1 and add nothing;
                // the first line of a page adds none.
                for (int i = 0; i < gap; ++i)
                    text += QLatin1Char('\n');
                first = false;
                lastY = line.y;
                QString row;
                for (const TextLine::Piece& piece : line.pieces) {
                    // At 2 mm per character, a piece at 50 mm belongs in column 25. If the row is
                    // shorter it is padded up to there; if it already reaches that column, a
                    // single space keeps the two texts apart and the piece lands further right.
                    const int column = int(std::lround(piece.x / charWidth));
                    if (row.size() < column)
                        row += QString(column - row.size(), QLatin1Char(' '));
                    else if (!row.isEmpty())
                        row += QLatin1Char(' ');
                    row += piece.text;
                }
                while (row.endsWith(QLatin1Char(' ')))
                    row.chop(1);
                text += row + QLatin1Char('\n');
            }
            write(out, text);
            step(progress, p + 1, pages);
        }
    });
}

void exportCsv(const PreparedReport& report, const QString& path, const CsvOptions& options,
               const ProgressFn& progress) {
    writeAtomically(path, [&](QIODevice& out) {
        const int pages = report.pageCount();
        for (int p = 0; p < pages; ++p) {
            QString text;
            for (const TextLine& line : textLines(report.pages()[std::size_t(p)])) {
                QStringList fields;
                // Fields come from the pieces present, with no empty field for a gap, so the same
                // field position on two lines need not be the same report column.
                for (const TextLine::Piece& piece : line.pieces)
                    fields << csvField(piece.text.trimmed(), options.separator);
                text += fields.join(options.separator) + QStringLiteral("\r\n");
            }
            write(out, text);
            step(progress, p + 1, pages);
        }
    });
}

} // namespace reportkit
