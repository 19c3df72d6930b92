/*
 * Builds a RichDocument from raw bytes. readRichText sends data that opens with the RTF signature
 * to readRtf and the rest to readPlainText, which makes each line a paragraph with at most one
 * unformatted run.
 */
#include "../layout/TextLayout.h"
#include "CodePage.h"
#include "reportkit/RichText.h"

#include <QStringDecoder>

namespace reportkit {

RichDocument readPlainText(const QByteArray& data) {
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    // One invalid sequence makes the whole text be read again as Windows-1252; the two encodings
    // are not mixed.
    if (utf8.hasError())
        text = fromWindows1252(bytes);
    RichDocument doc;
    std::vector<QString> lines = layout::splitLines(text);
    // A final line break ends the last line; it starts no new one.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.pop_back();
    for (QString& line : lines) {
        RichParagraph p;
        if (!line.isEmpty()) {
            RichRun run;
            run.text = std::move(line);
            p.runs.push_back(std::move(run));
        }
        doc.paragraphs.push_back(std::move(p));
    }
    if (text.isEmpty())
        doc.paragraphs.clear();
    return doc;
}

RichDocument readRichText(const QByteArray& data) {
    qsizetype i = 0;
    while (i < data.size() &&
           (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    // Leading blanks are skipped for this test only; both readers get the data whole.
    if (data.mid(i, 5) == "{\\rtf")
        return readRtf(data);
    return readPlainText(data);
}

} // namespace reportkit
