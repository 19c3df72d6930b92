// The report kit against the bare libraries it drives, on a synthetic report
// of landscape pages of 60 rows of 14 amount cells:
//   preparation plus PDF export   vs  a bare libharu loop writing the same strings
//   XLSX export                   vs  a bare libxlsxwriter loop writing the same cells
//   memory of a prepared page
// Usage: reportkit_bench [pages [runs]] (1000 pages, best of 4 runs by default).
// Prints every stage, then each target with "NOT met" when it is missed (and
// exits 1).
#include "reportkit/Export.h"
#include "reportkit/Fonts.h"
#include "reportkit/Report.h"

#include <hpdf.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace reportkit;
using Clock = std::chrono::steady_clock;

namespace {

// Sixty rows of 3 mm take 180 of the body's 180.9 mm, so one more row would overflow the page. The
// design and the cells of the bare workbook both count rows with this constant.
constexpr int rowsPerPage = 60;
constexpr int columns = 14;

// Repeatable amounts from 0 to 999,999.99: row 1, column 2 gives 7919 + 209458 = 217377, hence
// 2173.77. The product is taken in 64 bits because an int would overflow from row 271,182 on,
// which a run of about 4,520 pages reaches.
double amount(int row, int column) {
    return double((std::int64_t(row) * 7919 + std::int64_t(column) * 104729) % 100000000) / 100.0;
}

// Rows generated on the fly: no storage, so the figure is the kit's own cost.
class GeneratedRows : public IDataSource {
public:
    // The names run from VAL_1 to VAL_14, counted from 1, while amount() counts columns from 0.
    explicit GeneratedRows(int rows)
        : rows_(rows) {
        for (int c = 1; c <= columns; ++c)
            names_.append(QStringLiteral("VAL_%1").arg(c));
    }
    void first() override {
        row_ = 0;
        eof_ = rows_ == 0;
    }
    // On the last row the cursor stays put and just the end flag is raised: with 3 rows, the third
    // call leaves row_ at 2, so fieldValue() still answers from the last row.
    void next() override {
        if (row_ + 1 < rows_)
            ++row_;
        else
            eof_ = true;
    }
    void prior() override {
        if (row_ > 0)
            --row_;
        eof_ = false;
    }
    bool eof() const override { return eof_; }
    int recordCount() const override { return rows_; }
    bool fieldExists(const QString& name) const override { return names_.contains(name); }
    // Computes the value from the cursor and the name: "VAL_14" yields column 13. The name isn't
    // checked against names_, and it must have at least the four characters that are cut off.
    rtl::Variant fieldValue(const QString& name) const override {
        // "VAL_k": the column number follows the underscore.
        const int column = QStringView(name).sliced(4).toInt() - 1;
        return rtl::Variant(amount(row_, column));
    }

private:
    int rows_;
    int row_ = 0;
    // True until first() is called, so a reader has to start there and not with next().
    bool eof_ = true;
    QStringList names_;
};

// The report is handed the address of rows, so rows is declared first: it is built before the
// report and destroyed after it.
struct Design {
    GeneratedRows rows;
    Report report;

    explicit Design(int pages)
        : rows(pages * rowsPerPage) {
        report.title = QStringLiteral("Benchmark");
        report.page = PageSettings::of(PaperSize::Letter, Orientation::Landscape);
        // The name registered here is the one the data band and the cell expressions below refer
        // to; the three must change together.
        report.addDataSource(QStringLiteral("Bench"), &rows);
        // Body: 215.9 - 20 margins - 10 header - 5 footer = 180.9 mm, 60 rows of 3 mm.
        Band& header = report.addBand(BandKind::PageHeader, QStringLiteral("Header"));
        header.height = 10;
        header.addText(QStringLiteral("Title"), 0, 0, 150, 5, QStringLiteral("Reporte de prueba"))
            .font.bold = true;
        header.addText(QStringLiteral("Page"), 220, 0, 39, 5, QStringLiteral("Página: [Page#]"));
        Band& data = report.addBand(BandKind::MasterData, QStringLiteral("MasterData1"));
        data.height = 3;
        data.dataSource = QStringLiteral("Bench");
        // Cells are 17 mm wide at a step of 17.8 mm: the last starts at 10 + 13 * 17.8 = 241.4 and
        // ends at 258.4 mm, just inside the 259 mm where the header's page number ends.
        for (int c = 0; c < columns; ++c) {
            TextObject& cell = data.addText(QStringLiteral("V%1").arg(c + 1), 10 + c * 17.8, 0, 17,
                                            3, QStringLiteral("[Bench.\"VAL_%1\"]").arg(c + 1));
            cell.font.size = 6;
            cell.hAlign = HAlign::Right;
            cell.displayFormat = DisplayFormat::format(QStringLiteral("%2.2n"));
        }
        Band& footer = report.addBand(BandKind::PageFooter, QStringLiteral("Footer"));
        footer.height = 5;
        footer.addText(QStringLiteral("Brand"), 0, 0, 60, 4, QStringLiteral("Brisvane"))
            .font.italic = true;
    }
};

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// What the bare loops write: taken from a prepared report before timing.
struct Glyphs {
    struct Text {
        float x, y; // points, PDF coordinates
        float size;
        // Index into fontFiles, and into the fonts bareHaru() loads in the same order.
        int font;
        QByteArray utf8;
    };
    std::vector<std::vector<Text>> pages;
    std::vector<QString> fontFiles;
};

// Flattens the report into plain strings with positions, so the bare loop does no layout.
// Millimetres become points (72 / 25.4), and y is flipped because PDF measures from the bottom: 20
// mm down a 215.9 mm page becomes 555.3 points.
Glyphs collect(const PreparedReport& r) {
    Glyphs g;
    for (const FontSpec& f : r.fonts())
        g.fontFiles.push_back(fontFace(f).filePath());
    for (const PreparedPage& p : r.pages()) {
        std::vector<Glyphs::Text> texts;
        for (const Item& it : p.items())
            for (const TextRun& run : p.runs(it)) {
                const ItemStyle& st = r.styles()[run.style];
                texts.push_back({float(run.x * 72 / 25.4), float((p.height() - run.y) * 72 / 25.4),
                                 st.size, st.font, QByteArray(p.utf8(run.text))});
            }
        g.pages.push_back(std::move(texts));
    }
    return g;
}

void bareHaru(const Glyphs& g, const QString& path) {
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    // The UTF-8 encoder has to be registered before it can be selected here or used for the fonts
    // below.
    HPDF_UseUTFEncodings(pdf);
    HPDF_SetCurrentEncoder(pdf, "UTF-8");
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    std::vector<HPDF_Font> fonts;
    for (const QString& file : g.fontFiles) {
        const char* name =
            HPDF_LoadTTFontFromFile(pdf, QFile::encodeName(file).constData(), HPDF_TRUE);
        fonts.push_back(HPDF_GetFont(pdf, name, "UTF-8"));
    }
    for (const auto& texts : g.pages) {
        HPDF_Page page = HPDF_AddPage(pdf);
        // Letter landscape in points, 279.4 by 215.9 mm, matching the page of the design.
        HPDF_Page_SetWidth(page, 792);
        HPDF_Page_SetHeight(page, 612);
        HPDF_Page_BeginText(page);
        // Reset for each page, since a PDF page starts without a font; after that the font is set
        // just when face or size changes.
        int font = -1;
        float size = 0;
        for (const Glyphs::Text& t : texts) {
            if (t.font != font || t.size != size) {
                HPDF_Page_SetFontAndSize(page, fonts[std::size_t(t.font)], t.size);
                font = t.font;
                size = t.size;
            }
            HPDF_Page_TextOut(page, t.x, t.y, t.utf8.constData());
        }
        HPDF_Page_EndText(page);
    }
    HPDF_SaveToFile(pdf, QFile::encodeName(path).constData());
    HPDF_Free(pdf);
}

struct Cell {
    int row, column;
    double value;
};

// In constant-memory mode libxlsxwriter flushes a row once a later one begins, so the cells must
// arrive in row order.
void bareXlsx(const std::vector<Cell>& cells, const QString& path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Hoja1");
    lxw_format* f = workbook_add_format(wb);
    format_set_num_format(f, "#,##0.00");
    format_set_font_name(f, "Arial");
    format_set_font_size(f, 6);
    format_set_align(f, LXW_ALIGN_RIGHT);
    for (const Cell& c : cells)
        worksheet_write_number(ws, lxw_row_t(c.row), lxw_col_t(c.column), c.value, f);
    // Writes the file and also frees the workbook with its sheet and format.
    workbook_close(wb);
}

} // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    // The directory and its files are deleted when main returns, so the sizes are read before
    // that.
    QTemporaryDir dir;
    const QString kitPdf = dir.filePath(QStringLiteral("kit.pdf"));
    const QString barePdf = dir.filePath(QStringLiteral("bare.pdf"));
    const QString kitXlsx = dir.filePath(QStringLiteral("kit.xlsx"));
    const QString bareXlsxPath = dir.filePath(QStringLiteral("bare.xlsx"));

    Design design(pages);
    (void)fontFace({QStringLiteral("Arial"), false, false}); // fonts resolved before timing

    // The machine is shared: each figure is the best of a few runs.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    double prepare = 1e9, pdf = 1e9, bare = 1e9, xlsx = 1e9, bareX = 1e9;
    PreparedReport prepared;
    std::vector<Cell> cells;
    cells.reserve(std::size_t(pages) * rowsPerPage * columns);
    // Builds the cells row by row, the order bareXlsx() needs. Each page advances 63 sheet rows:
    // page 1, row 5 lands on 63 + 5 + 2 = 70 and holds the amount of data row 65.
    for (int p = 0; p < pages; ++p)
        for (int r = 0; r < rowsPerPage; ++r)
            for (int c = 0; c < columns; ++c)
                cells.push_back(
                    {p * (rowsPerPage + 3) + r + 2, c + 1, amount(p * rowsPerPage + r, c)});
    auto timed = [](auto&& work) {
        const auto start = Clock::now();
        work();
        return seconds(start, Clock::now());
    };
    for (int run = 0; run < runs; ++run) {
        // From the second run on, the assignment also replaces the previous report within the
        // timing.
        prepare = std::min(prepare, timed([&] { prepared = design.report.prepare(); }));
        // Collected outside the timings, from the same report the kit exports in this run.
        const Glyphs glyphs = collect(prepared);
        // Whichever writer runs first pays for the memory the other reuses:
        // the order alternates from run to run.
        auto kitPdfRun = [&] {
            pdf = std::min(pdf, timed([&] { exportPdf(prepared, kitPdf); }));
        };
        auto barePdfRun = [&] {
            bare = std::min(bare, timed([&] { bareHaru(glyphs, barePdf); }));
        };
        auto kitXlsxRun = [&] {
            xlsx = std::min(xlsx, timed([&] { exportXlsx(prepared, kitXlsx); }));
        };
        auto bareXlsxRun = [&] {
            bareX = std::min(bareX, timed([&] { bareXlsx(cells, bareXlsxPath); }));
        };
        // Even runs start with the kit, odd ones with the bare loops; a single run therefore
        // measures one order.
        if (run % 2 == 0) {
            kitPdfRun();
            barePdfRun();
            kitXlsxRun();
            bareXlsxRun();
        } else {
            barePdfRun();
            kitPdfRun();
            bareXlsxRun();
            kitXlsxRun();
        }
    }

    std::size_t largest = 0;
    for (const PreparedPage& p : prepared.pages())
        largest = std::max(largest, p.memoryBytes());

    std::printf("%d pages, %d rows of %d amount cells (best of %d runs)\n\n", prepared.pageCount(),
                rowsPerPage, columns, runs);
    std::printf("%-34s %9.2fs\n", "preparation", prepare);
    std::printf("%-34s %9.2fs\n", "PDF export", pdf);
    std::printf("%-34s %9.2fs\n", "preparation + PDF", prepare + pdf);
    std::printf("%-34s %9.2fs\n", "bare libharu loop", bare);
    std::printf("%-34s %9.2fs\n", "XLSX export", xlsx);
    std::printf("%-34s %9.2fs\n", "bare libxlsxwriter loop", bareX);
    std::printf("%-34s %8.1fMB %8.1fMB (kit, bare)\n", "PDF file size",
                QFileInfo(kitPdf).size() / 1048576.0, QFileInfo(barePdf).size() / 1048576.0);
    std::printf("%-34s %8.1fMB %8.1fMB (kit, bare)\n", "XLSX file size",
                QFileInfo(kitXlsx).size() / 1048576.0, QFileInfo(bareXlsxPath).size() / 1048576.0);
    // The peak covers the whole process, including the bare loops, the glyphs and the cell list;
    // Linux reports it in KiB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-34s %8.1fMB\n\n", "peak resident memory", usage.ru_maxrss / 1024.0);

    bool allMet = true;
    // A figure equal to its limit is met. One miss keeps allMet false whatever follows, and that
    // decides the exit code.
    auto target = [&](const char* name, double figure, double limit, const char* unit) {
        const bool met = figure <= limit;
        allMet = allMet && met;
        std::printf("%-34s %9.2f%-2s  limit %6.2f%-2s  %s\n", name, figure, unit, limit, unit,
                    met ? "met" : "NOT met");
    };
    // Preparation counts here because the bare loop receives strings already laid out. With 2 s
    // preparing, 4 s exporting and 5 s bare, the ratio is 1.20. The XLSX ratio below leaves
    // preparation out.
    target("preparation + PDF / bare libharu", (prepare + pdf) / bare, 1.5, "x");
    target("XLSX / bare libxlsxwriter", xlsx / bareX, 1.5, "x");
    target("largest prepared page", largest / 1024.0, 48, "KB");
    return allMet ? 0 : 1;
}
