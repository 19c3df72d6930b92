/*
 * Builds a workbook in two layers: first a stream of BIFF8 records, then a compound file that
 * wraps it in 512-byte sectors. The stream opens with the workbook globals (fonts, formats, sheet
 * list, shared texts) and continues with one block of records per sheet. Cells refer to formats
 * and texts by index, so the order in which the globals are written fixes the numbers used later.
 * Sheet positions are unknown when the sheet list is written and are filled in afterwards. The
 * helpers append to a byte array in little-endian order, whatever the host's order.
 */
#include "XlsFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fixture {
namespace {

void put16(QByteArray& out, std::uint16_t v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, std::uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void putDouble(QByteArray& out, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    out.append(b, 8);
}

void putUtf16(QByteArray& out, const QString& s) {
    for (QChar c : s)
        put16(out, c.unicode());
}

// The length field counts the body alone, without these 4 header bytes, and has 16 bits. BIFF8
// limits a body to 8224 bytes and no continuation records are written here, so the texts of a
// fixture have to stay small.
void record(QByteArray& out, std::uint16_t type, const QByteArray& body) {
    put16(out, type);
    put16(out, static_cast<std::uint16_t>(body.size()));
    out.append(body);
}

// Record types and the two cell formats of the fixture.
constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kDateMode = 0x0022,
                        kFont = 0x0031, kXf = 0x00E0, kBoundSheet = 0x0085, kSst = 0x00FC,
                        kDimensions = 0x0200, kLabelSst = 0x00FD, kNumber = 0x0203;
// Positions in the list of XF records, not free choices: workbookStream writes 15 style records (0
// to 14) first, then the general and the date format. Changing that loop means changing these.
constexpr std::uint16_t kGeneralXf = 15, kDateXf = 16;
constexpr std::uint16_t kBuiltinDateFormat = 14;

QByteArray bof(std::uint16_t substream) {
    QByteArray b;
    put16(b, 0x0600); // BIFF8
    put16(b, substream);
    put16(b, 0x0DBB); // build
    put16(b, 0x07CC); // year
    put32(b, 0);
    put32(b, 0x0006);
    return b;
}

QByteArray xf(std::uint16_t format, bool style) {
    QByteArray b;
    put16(b, 0); // font
    put16(b, format);
    put16(b, style ? 0xFFF5 : 0x0001);
    b.append(14, '\0');
    return b;
}

QByteArray font() {
    QByteArray b;
    put16(b, 200); // height in twentieths of a point
    put16(b, 0);
    put16(b, 0x7FFF);
    put16(b, 400);
    put16(b, 0);
    b.append(3, '\0');
    b.append('\0');
    const QString name = QStringLiteral("Arial");
    b.append(static_cast<char>(name.size()));
    b.append('\1');
    putUtf16(b, name);
    return b;
}

// Each distinct text is stored once, in order of first appearance, and its place in this list is
// the index the cells write. With "A", "B", "A" the list is A, B and the third cell refers to 0.
QByteArray workbookStream(const std::vector<XlsSheet>& sheets) {
    QStringList strings;
    for (const auto& s : sheets)
        for (const auto& c : s.cells)
            if (const auto* t = std::get_if<QString>(&c.value); t && !strings.contains(*t))
                strings << *t;

    QByteArray globals;
    record(globals, kBof, bof(0x0005));
    QByteArray cp;
    put16(cp, 1200); // UTF-16
    record(globals, kCodePage, cp);
    QByteArray dm;
    put16(dm, 0);
    record(globals, kDateMode, dm);
    for (int i = 0; i < 5; ++i) // index 4 is never used, as in the format
        record(globals, kFont, font());
    for (int i = 0; i < 15; ++i)
        record(globals, kXf, xf(0, true));
    record(globals, kXf, xf(0, false));
    record(globals, kXf, xf(kBuiltinDateFormat, false));

    std::vector<qsizetype> offsetAt;
    for (const auto& s : sheets) {
        QByteArray b;
        // The position field is the first thing in the record body, hence the 4 bytes of record
        // header to skip. The offset stays valid because globals is only appended to and the final
        // stream begins with a copy of it.
        offsetAt.push_back(globals.size() + 4);
        put32(b, 0); // patched below
        b.append('\0');
        b.append('\0');
        // The name length is a single byte counting characters, while the shared texts below use
        // 16 bits. The 1 that follows marks 16-bit characters, matching putUtf16.
        b.append(static_cast<char>(s.name.size()));
        b.append('\1');
        putUtf16(b, s.name);
        record(globals, kBoundSheet, b);
    }
    if (!strings.isEmpty()) {
        QByteArray b;
        put32(b, static_cast<std::uint32_t>(strings.size()));
        put32(b, static_cast<std::uint32_t>(strings.size()));
        for (const auto& s : strings) {
            put16(b, static_cast<std::uint16_t>(s.size()));
            b.append('\1');
            putUtf16(b, s);
        }
        record(globals, kSst, b);
    }
    record(globals, kEof, {});

    QByteArray stream = globals;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // The stream ends exactly where this sheet's BOF is about to go, so its size is the
        // sheet's position. It must be taken before that record is appended.
        qToLittleEndian(static_cast<std::uint32_t>(stream.size()), stream.data() + offsetAt[i]);
        const auto& cells = sheets[i].cells;
        int lastRow = 0, lastCol = 0;
        for (const auto& c : cells) {
            lastRow = std::max(lastRow, c.row);
            lastCol = std::max(lastCol, c.column);
        }
        record(stream, kBof, bof(0x0010));
        QByteArray dim;
        put32(dim, 0);
        put32(dim, static_cast<std::uint32_t>(lastRow)); // one past the last, 0-based
        put16(dim, 0);
        put16(dim, static_cast<std::uint16_t>(lastCol));
        put16(dim, 0);
        record(stream, kDimensions, dim);
        for (const auto& c : cells) {
            QByteArray b;
            // The file counts rows and columns from 0, the fixture from 1: cell (3, 2) is stored
            // as 2, 1.
            put16(b, static_cast<std::uint16_t>(c.row - 1));
            put16(b, static_cast<std::uint16_t>(c.column - 1));
            if (const auto* t = std::get_if<QString>(&c.value)) {
                put16(b, kGeneralXf);
                put32(b, static_cast<std::uint32_t>(strings.indexOf(*t)));
                record(stream, kLabelSst, b);
            } else if (const auto* d = std::get_if<double>(&c.value)) {
                put16(b, kGeneralXf);
                putDouble(b, *d);
                record(stream, kNumber, b);
            } else {
                put16(b, kDateXf);
                // Dates are stored as day numbers, and only the cell format makes them dates.
                // Counting from 30 December 1899 agrees with the 1900 date system from 1 March
                // 1900 on: that day gives 61, and 1 January 2000 gives 36526.
                putDouble(
                    b, static_cast<double>(QDate(1899, 12, 30).daysTo(std::get<QDate>(c.value))));
                record(stream, kNumber, b);
            }
        }
        record(stream, kEof, {});
    }
    // Streams under 4096 bytes would live in the compound file's mini stream;
    // padding keeps the container to plain sectors, as spreadsheet programs do.
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    return stream;
}

constexpr std::uint32_t kFreeSect = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                        kNoStream = 0xFFFFFFFF;
constexpr int kSector = 512;

// Produces exactly 128 bytes, so four entries fill one sector. The name sits in a 64-byte field
// and its length is in bytes with the terminator: "Workbook" gives 8 * 2 + 2 = 18. An unused entry
// has an empty name and length 0.
QByteArray directoryEntry(const QString& name, std::uint8_t type, std::uint32_t child,
                          std::uint32_t start, std::uint32_t size) {
    QByteArray e;
    QByteArray n;
    putUtf16(n, name);
    n.append(2, '\0');
    e.append(n);
    e.append(64 - n.size(), '\0');
    put16(e, name.isEmpty() ? 0 : static_cast<std::uint16_t>(n.size()));
    e.append(static_cast<char>(type));
    e.append('\1'); // black
    put32(e, kNoStream);
    put32(e, kNoStream);
    put32(e, child);
    e.append(16 + 4 + 8 + 8, '\0');
    put32(e, start);
    put32(e, size);
    put32(e, 0);
    return e;
}

} // namespace

QByteArray makeXls(const std::vector<XlsSheet>& sheets) {
    QByteArray stream = workbookStream(sheets);
    // The true size is taken before padding, since the directory records it while the sectors hold
    // the padded bytes.
    const auto streamSize = static_cast<std::uint32_t>(stream.size());
    const auto streamSectors = static_cast<std::uint32_t>((stream.size() + kSector - 1) / kSector);
    stream.append(streamSectors * kSector - stream.size(), '\0');
    // Sector 0 holds the allocation table, then the stream, then the directory.
    const std::uint32_t dirSector = streamSectors + 1;
    // A single allocation sector has 512 / 4 = 128 entries, one per sector of the file. The
    // directory's index must fit there, which limits the stream to 126 sectors, or 64512 bytes.
    Q_ASSERT(dirSector < kSector / 4);

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9); // 512-byte sectors
    put16(header, 6); // 64-byte mini sectors
    header.append(6, '\0');
    put32(header, 0); // directory sectors (always 0 in version 3)
    put32(header, 1); // allocation-table sectors
    put32(header, dirSector);
    put32(header, 0);
    put32(header, 4096);
    put32(header, kEndOfChain); // no mini allocation table
    put32(header, 0);
    put32(header, kEndOfChain); // no extra allocation-table index
    put32(header, 0);
    put32(header, 0); // the allocation table is sector 0
    // With sector 0 written above, this completes the 109 allocation-table slots and brings the
    // header to 512 bytes, so sector n starts at (n + 1) * 512.
    for (int i = 1; i < 109; ++i)
        put32(header, kFreeSect);

    QByteArray fat;
    put32(fat, kFatSect);
    // Each entry names the next sector of the chain. A 4096-byte stream takes sectors 1 to 8:
    // entries 1 to 7 point one further, entry 8 ends the chain, and entry 9 is the directory, a
    // chain of its own.
    for (std::uint32_t s = 1; s <= streamSectors; ++s)
        put32(fat, s == streamSectors ? kEndOfChain : s + 1);
    put32(fat, kEndOfChain);
    while (fat.size() < kSector)
        put32(fat, kFreeSect);

    QByteArray dir;
    // The root's child is entry 1, the Workbook stream, whose data starts at sector 1. The root
    // has no data because there is no mini stream.
    dir.append(directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0));
    dir.append(directoryEntry(QStringLiteral("Workbook"), 2, kNoStream, 1, streamSize));
    dir.append(directoryEntry({}, 0, kNoStream, 0, 0));
    dir.append(directoryEntry({}, 0, kNoStream, 0, 0));

    return header + fat + stream + dir;
}

void writeXls(const QString& path, const std::vector<XlsSheet>& sheets) {
    QFile f(path);
    // A failed ASSERT returns from this function only; the calling test goes on unless it checks
    // for the failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    const QByteArray bytes = makeXls(sheets);
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace fixture
