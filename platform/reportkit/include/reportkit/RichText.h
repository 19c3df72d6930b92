#pragma once
// Formatted text for rich-text cells: paragraphs of runs, read from RTF (a
// formatting subset) or from plain text.

#include "reportkit/Style.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace reportkit {

struct RichRun {
    QString text; // may hold '\t' (a tab)
    /// Empty: the cell's font family. Size 0: the cell's font size.
    QString family;
    double size = 0.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QRgb color = qRgb(0, 0, 0);
};

struct RichParagraph {
    std::vector<RichRun> runs;
    HAlign align = HAlign::Left;
};

struct RichDocument {
    std::vector<RichParagraph> paragraphs;
    /// Distance of the default tab stops, millimetres.
    double tabWidth = 12.7;

    bool isEmpty() const { return paragraphs.empty(); }
    /// The text without formatting, paragraphs joined by '\n'.
    QString plainText() const;
};

/// Reads an RTF document: groups, paragraphs (\par, \pard, \ql \qc \qr \qj),
/// line breaks (\line), tabs (\tab, \deftab), bold, italic and underline
/// (\b \i \ul \ulnone, with 0 to switch off), font size (\fs, half points),
/// fonts (\fonttbl, \f), colours (\colortbl, \cf), \plain, the escapes \'hh
/// (in the \ansicpg code page, 1252 by default), \uN (with \ucN), \~ \- \_ and
/// the escaped characters \\ \{ \}. Ignorable destinations ({\* ...}) and the
/// known non-text destinations (info, stylesheet, pict, header ...) are
/// skipped. Throws rtl::Exception when the data is not an RTF document or its
/// groups are not balanced.
RichDocument readRtf(const QByteArray& data);

/// One paragraph per line (CR, LF or CR LF). UTF-8, or Windows-1252 when the
/// bytes are not valid UTF-8.
RichDocument readPlainText(const QByteArray& data);

/// readRtf when the data begins with "{\rtf" (after blanks), else readPlainText.
RichDocument readRichText(const QByteArray& data);

} // namespace reportkit
