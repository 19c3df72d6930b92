/*
 * Reads an .xlsx workbook back into an XlsxBook, so that tests can check its cells, styles and
 * page setup. The external unzip program extracts each part, which is then parsed as an XML
 * stream. readXlsx takes the sheet names first, then the shared strings and cell styles, because
 * cells refer to both by index, and the worksheets last. A part that cannot be extracted or parsed
 * is recorded as a failure of the current test.
 */
#include "XlsxReadBack.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>

namespace fixture {

QByteArray xlsxPart(const QString& path, const QString& name) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    // waitForFinished is also false when unzip could not be started, so a machine without it fails
    // the test here.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) {
        ADD_FAILURE() << "cannot unzip " << name.toStdString() << " from " << path.toStdString();
        return {};
    }
    return unzip.readAllStandardOutput();
}

namespace {

// "AB12" -> (12, 28)
std::pair<int, int> cellRef(QStringView ref) {
    // Letters are digits in base 26 with A as 1: in "AB", A gives 1 and B makes it 1 * 26 + 2 =
    // 28.
    int column = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter())
        column = column * 26 + (ref[i++].unicode() - u'A' + 1);
    // The row comes first, as in the key of a sheet's cells.
    return {ref.mid(i).toInt(), column};
}

void check(const QXmlStreamReader& xml, const QString& name) {
    // A parse error also ends the atEnd() loops, so callers check after the loop to tell it from a
    // normal end.
    if (xml.hasError())
        ADD_FAILURE() << name.toStdString() << ": " << xml.errorString().toStdString();
}

QStringList members(const QString& path) {
    QProcess unzip;
    // -Z1 prints the bare member names, one to a line.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) {
        ADD_FAILURE() << "cannot list " << path.toStdString();
        return {};
    }
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList sharedStrings(const QString& path) {
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    QStringList out;
    // The listing is asked first because xlsxPart records a test failure for a part that is
    // absent.
    if (!members(path).contains(name)) // a workbook without texts has none
        return out;
    QXmlStreamReader xml(xlsxPart(path, name));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Each si is one entry, kept even when empty so that later indices stay right. Its t
        // elements are joined: a text split into "Ab" and "c" becomes "Abc".
        if (xml.name() == u"si")
            out << QString();
        else if (xml.name() == u"t" && !out.isEmpty())
            out.last() += xml.readElementText();
    }
    check(xml, name);
    return out;
}

// Serves for fonts, where only size and weight are filled in, and for complete cell formats.
struct Style {
    double fontSize = 0;
    bool bold = false;
    int numFmtId = 0;
    QString numFmt;
};

// The codes of the built-in number formats a writer may use by number.
QString builtInFormat(int id) {
    static const std::map<int, QString> codes = {{0, QStringLiteral("General")},
                                                 {1, QStringLiteral("0")},
                                                 {2, QStringLiteral("0.00")},
                                                 {3, QStringLiteral("#,##0")},
                                                 {4, QStringLiteral("#,##0.00")}};
    const auto it = codes.find(id);
    // A number outside the table gives an empty string, not an error.
    return it == codes.end() ? QString() : it->second;
}

std::vector<Style> cellStyles(const QString& path) {
    const QString name = QStringLiteral("xl/styles.xml");
    QXmlStreamReader xml(xlsxPart(path, name));
    std::vector<Style> fonts, xfs;
    std::map<int, QString> formats;
    // The list being read. It is needed because font and xf elements also occur in other lists of
    // the part, and counting those would shift the indices that cells use.
    QString sectionName;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto n = xml.name();
            if (n == u"fonts" || n == u"cellXfs" || n == u"cellStyleXfs")
                sectionName = n.toString();
            else if (sectionName == u"fonts" && n == u"font")
                fonts.emplace_back();
            else if (sectionName == u"fonts" && n == u"b")
                fonts.back().bold = true;
            else if (sectionName == u"fonts" && n == u"sz")
                fonts.back().fontSize = xml.attributes().value(QStringLiteral("val")).toDouble();
            else if (n == u"numFmt")
                formats[xml.attributes().value(QStringLiteral("numFmtId")).toInt()] =
                    xml.attributes().value(QStringLiteral("formatCode")).toString();
            else if (sectionName == u"cellXfs" && n == u"xf") {
                // The format starts as a copy of its font and then gets its number format. With
                // fontId 1 and numFmtId 4 it takes the second font and "#,##0.00", unless the
                // workbook defines format 4 itself. Fonts and custom formats must therefore come
                // before cellXfs, as they do in the file format; at() throws for a fontId that has
                // no font.
                Style s = fonts.at(xml.attributes().value(QStringLiteral("fontId")).toInt());
                s.numFmtId = xml.attributes().value(QStringLiteral("numFmtId")).toInt();
                const auto custom = formats.find(s.numFmtId);
                s.numFmt = custom != formats.end() ? custom->second : builtInFormat(s.numFmtId);
                xfs.push_back(s);
            }
        } else if (xml.isEndElement() && xml.name() == sectionName) {
            sectionName.clear();
        }
    }
    check(xml, name);
    return xfs;
}

// "B3:D3" -> rows 3..3, columns 2..4
XlsxRange rangeRef(QStringView ref) {
    const qsizetype colon = ref.indexOf(u':');
    // Without a colon, left(-1) returns the whole reference, so "C7" becomes rows 7..7, columns
    // 3..3.
    const auto [r1, c1] = cellRef(ref.left(colon));
    const auto [r2, c2] = colon < 0 ? std::pair(r1, c1) : cellRef(ref.mid(colon + 1));
    return {r1, c1, r2, c2};
}

// Column widths, merged ranges and the page setup of a sheet.
void readSheetPart(QXmlStreamReader& xml, XlsxSheet& sheet) {
    const auto attrs = xml.attributes();
    const auto number = [&](const char* name) {
        // A missing attribute reads as 0.
        return attrs.value(QLatin1String(name)).toDouble();
    };
    if (xml.name() == u"col") {
        // One col element covers a run of columns: min 2 and max 4 store the same width for
        // columns 2, 3 and 4.
        for (int c = int(number("min")); c <= int(number("max")); ++c)
            sheet.columnWidths[c] = number("width");
    } else if (xml.name() == u"mergeCell") {
        sheet.merged.push_back(rangeRef(attrs.value(QStringLiteral("ref"))));
    } else if (xml.name() == u"pageSetup") {
        sheet.page.orientation = attrs.value(QStringLiteral("orientation")).toString();
        sheet.page.paperSize = int(number("paperSize"));
    } else if (xml.name() == u"pageMargins") {
        sheet.page.left = number("left");
        sheet.page.right = number("right");
        sheet.page.top = number("top");
        sheet.page.bottom = number("bottom");
    }
}

} // namespace

XlsxCell XlsxBook::at(int sheet, int row, int column) const {
    // The sheet counts from 0, while row and column count from 1 as in cell references. A cell the
    // file does not hold comes back as a default XlsxCell.
    const auto& cells = sheets.at(sheet).cells;
    const auto it = cells.find({row, column});
    return it == cells.end() ? XlsxCell{} : it->second;
}

XlsxBook readXlsx(const QString& path) {
    XlsxBook book;
    {
        const QString name = QStringLiteral("xl/workbook.xml");
        QXmlStreamReader xml(xlsxPart(path, name));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                book.sheets.emplace_back();
                book.sheets.back().name = xml.attributes().value(QStringLiteral("name")).toString();
            } else if (xml.isStartElement() && xml.name() == u"workbookView")
                book.activeSheet = xml.attributes().value(QStringLiteral("activeTab")).toInt();
        }
        check(xml, name);
    }
    const QStringList strings = sharedStrings(path);
    const std::vector<Style> styles = cellStyles(path);
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        // Parts are matched by position: the first sheet listed in the workbook is read from
        // sheet1.xml.
        const QString name = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1);
        QXmlStreamReader xml(xlsxPart(path, name));
        // The cell opened last, which the v and t elements that follow fill in; null until the
        // first c element.
        XlsxCell* cell = nullptr;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"c") {
                const auto attrs = xml.attributes();
                cell = &book.sheets[i].cells[cellRef(attrs.value(QStringLiteral("r")))];
                // A cell without a t attribute is a number.
                cell->type = attrs.hasAttribute(QStringLiteral("t"))
                                 ? attrs.value(QStringLiteral("t")).toString()
                                 : QStringLiteral("n");
                // A missing s attribute reads as 0 and so selects the first cell format.
                const Style& s = styles.at(attrs.value(QStringLiteral("s")).toInt());
                cell->fontSize = s.fontSize;
                cell->bold = s.bold;
                cell->numFmtId = s.numFmtId;
                cell->numFmt = s.numFmt;
            } else if (xml.name() == u"v" && cell) {
                // For type "s" the value is an index into the shared strings: 3 stands for the
                // fourth entry. value() gives an empty string when the index is out of range.
                cell->text = xml.readElementText();
                if (cell->type == u"s")
                    cell->text = strings.value(cell->text.toInt());
            } else if (xml.name() == u"t" && cell && cell->type == u"inlineStr") {
                // Appended, because an inline text may also be split over several t elements.
                cell->text += xml.readElementText();
            } else {
                // Gets every other start element and ignores those it does not know.
                readSheetPart(xml, book.sheets[i]);
            }
        }
        check(xml, name);
    }
    return book;
}

} // namespace fixture
