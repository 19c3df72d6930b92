// The libxlsxwriter wrapper: what a finished book holds, what a book given
// up leaves behind, and the library's refusals in words for the user.
#include "xlsx/Book.h"

#include "XlsxReadBack.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using fixture::readXlsx;
using xlsx::Book;

namespace {

// Only the difference between two counts means anything: listing the directory needs a descriptor
// of its own, which is in both. The System filter keeps entries that point to pipes or sockets.
// Where /proc does not exist, the count is 0.
int openDescriptors() {
    return int(QDir(u"/proc/self/fd"_s)
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

struct Mode {
    const char* name;
    xlsx::BookOptions options;
};
// In constant-memory mode the library spools rows to a temporary file instead of holding them, so
// closing and giving up take another path there.
const Mode kModes[] = {{"in memory", {.constantMemory = false}},
                       {"constant memory", {.constantMemory = true}}};

} // namespace

TEST(XlsxBook, AClosedBookHoldsItsSheetsAndCellsWithoutWhatXmlCannotHold) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"libro.xlsx"_s);
        {
            // The inner block destroys the book before the file is read back.
            Book book(path, mode.options);
            lxw_worksheet* first = book.addWorksheet(u"Nómina de un nombre más largo que 31"_s);
            lxw_worksheet* second = book.addWorksheet(QString());
            // U+FFFE is a character XML 1.0 forbids; it must vanish while the text on both sides
            // stays joined.
            Book::writeString(first, 0, 0, u"SUELDO"_s + QChar(0xFFFE) + u" BÁSICO"_s, nullptr);
            Book::check(worksheet_write_number(second, 1, 1, 2.5, book.addFormat()));
            book.close();
        }
        const fixture::XlsxBook read = readXlsx(path);
        ASSERT_EQ(read.sheets.size(), 2u);
        // Cut to the 31 characters a sheet's name may have; an empty name is
        // the library's own.
        EXPECT_EQ(read.sheets[0].name, u"Nómina de un nombre más largo q"_s);
        // The library numbers by position, so the second sheet is Sheet2 although the first has a
        // name of its own.
        EXPECT_EQ(read.sheets[1].name, u"Sheet2"_s);
        // Sheets count from 0 in the read-back but rows and columns from 1: the cell written at 0,
        // 0 is read at 1, 1.
        EXPECT_EQ(read.at(0, 1, 1).text, u"SUELDO BÁSICO"_s);
        EXPECT_EQ(read.at(1, 2, 2).text, u"2.5"_s);
    }
}

TEST(XlsxBook, ABookGivenUpWritesNothingAndLeavesNoScratchFileOpen) {
    // Freed without closing, a constant-memory sheet kept its scratch file
    // open: a descriptor for every cancelled export.
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"libro.xlsx"_s);
        // Counted before the book exists, and again once its destructor has run at the end of the
        // block.
        const int before = openDescriptors();
        {
            Book book(path, mode.options);
            lxw_worksheet* sheet = book.addWorksheet(u"Hoja1"_s);
            for (lxw_row_t row = 0; row < 2000; ++row)
                Book::check(worksheet_write_number(sheet, row, 0, row * 1.5, nullptr));
        }
        EXPECT_EQ(openDescriptors(), before);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(
            QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

TEST(XlsxBook, RefusalsOfTheLibrarySayWhatWasRefused) {
    QTemporaryDir dir;
    Book book(dir.filePath(u"libro.xlsx"_s));
    book.addWorksheet(u"Hoja1"_s);
    struct Case {
        const char* why;
        QString name;
    };
    // The second case clashes with the sheet added above, which stays in the book through the
    // loop.
    const Case cases[] = {{"a character sheet names may not hold", u"Enero[2024]"_s},
                          {"the name of another sheet", u"Hoja1"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            book.addWorksheet(c.name);
            FAIL() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.message(), u"nombre de hoja no válido: "_s + c.name);
        }
    }
    try {
        // Without a system error number the message only has to begin with the general wording.
        Book::check(LXW_ERROR_255_STRING_LENGTH_EXCEEDED);
        FAIL() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.message().startsWith(u"la biblioteca de hojas de cálculo informó: "_s))
            << e.what();
    }
    try {
        // The second argument is the system's error number; ENOSPC replaces the general wording
        // with advice the user can follow.
        Book::check(LXW_ERROR_CREATING_TMPFILE, ENOSPC);
        FAIL() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), u"el disco está lleno: libere espacio o elija otra carpeta"_s);
    }
}
