// The band engine: walks the master data, decides which band prints when,
// and has each laid out and placed where the page-break rules say.
#include "Engine.h"

#include "../layout/PageBreaks.h"
#include "BandLayout.h"
#include "Evaluator.h"
#include "PageEmitter.h"
#include "reportkit/Report.h"
#include "rtl/Exceptions.h"

#include <algorithm>

namespace reportkit {

using rtl::Variant;

// Holds the state of one preparation. run() sets the order: sort the bands, check them, compile
// the texts, then walk the rows. Output goes through printBand(), which lays a band out and places
// it on the last page of out_; breaks_ decides where pages end.
class Engine::Impl {
public:
    Impl(Report& report, const ProgressFn& progress)
        : report_(report)
        , progress_(progress)
        , evaluator_(report)
        , layouter_(evaluator_, out_)
        , emitter_(out_) {}

    PreparedReport run();

private:
    // Body bands may start a new page. Header and Footer bands are printed by startPage() and
    // endPage() themselves, so they must not break the page, or newPage() would recurse. Footer
    // layouts are queued instead of being placed at once.
    enum class Mode { Body, Header, Footer };

    void classifyBands();
    void checkStructure() const;
    void walk(IDataSource& ds);
    Variant keyOf(int group);
    void openGroups(int level);
    void closeGroups(int level);
    void processRow();
    void printBand(Band& band, Mode mode);
    void addOutlineEntry(const Band& group);
    layout::PageFrame pageFrame() const;
    void startPage();
    void endPage(bool last);
    void newPage();
    void reportProgress(int done, int total);

    PreparedPage& page() { return out_.pages().back(); }

    Report& report_;
    ProgressFn progress_;
    // Members are initialized in declaration order, so out_ and evaluator_ have to stay ahead of
    // layouter_ and emitter_, whose constructors receive them.
    PreparedReport out_;
    Evaluator evaluator_;
    BandLayouter layouter_;
    PageEmitter emitter_;

    Band* title_ = nullptr;
    Band* pageHeader_ = nullptr;
    Band* columnHeader_ = nullptr;
    Band* pageFooter_ = nullptr;
    Band* summary_ = nullptr;
    Band* master_ = nullptr;
    std::vector<Band*> groups_;     // outermost first
    std::vector<int> outlineLevel_; // per group; -1 without an outline entry
    // How many groups are open, counted from the outermost. startPage() repeats the headers of
    // groups 0 to openGroups_ - 1.
    int openGroups_ = 0;
    bool reprinting_ = false;

    layout::PageBreaks breaks_;
    // Footer bands laid out but not yet placed; filled by printBand() in Footer mode and emptied
    // by endPage().
    std::vector<BandLayout> pendingFooters_;
};

void Engine::Impl::classifyBands() {
    for (const auto& b : report_.bands()) {
        Band* band = b.get();
        // Fills a slot that allows one band per report; a second band of the same kind raises an
        // error instead of replacing the first.
        auto single = [&](Band*& slot) {
            if (slot)
                throw rtl::Exception(
                    QStringLiteral("El informe tiene más de una banda del tipo de '%1'")
                        .arg(band->name()));
            slot = band;
        };
        switch (band->kind()) {
        case BandKind::ReportTitle:
            single(title_);
            break;
        case BandKind::PageHeader:
            single(pageHeader_);
            break;
        case BandKind::ColumnHeader:
            single(columnHeader_);
            break;
        case BandKind::PageFooter:
            single(pageFooter_);
            break;
        case BandKind::Summary:
            single(summary_);
            break;
        case BandKind::MasterData:
            single(master_);
            break;
        case BandKind::GroupHeader:
            groups_.push_back(band);
            break;
        // These need no slot: a footer is reached through its group header's footer pointer, a
        // child through its parent's child pointer.
        case BandKind::GroupFooter:
        case BandKind::Child:
            break;
        }
    }
    // Levels count just the groups with an outline text, so the outline has no gaps. Three groups
    // of which the middle one has no text get 0, -1, 1.
    int level = 0;
    for (Band* g : groups_)
        outlineLevel_.push_back(g->outlineText.isEmpty() ? -1 : level++);
}

void Engine::Impl::checkStructure() const {
    // A chain of children that comes back to itself would print for ever.
    for (const auto& b : report_.bands()) {
        // With 3 bands, a chain without repeats has at most 2 children below its first band, so a
        // count above 3 proves a loop.
        int steps = 0;
        for (const Band* c = b->child; c; c = c->child)
            if (++steps > int(report_.bands().size()))
                throw rtl::Exception(QStringLiteral("La banda '%1' tiene una cadena de bandas "
                                                    "hijas que vuelve sobre sí misma")
                                         .arg(b->name()));
    }
    if (!groups_.empty() && !master_)
        throw rtl::Exception(QStringLiteral("El informe tiene grupos pero ninguna banda de datos"));
}

void Engine::Impl::reportProgress(int done, int total) {
    // A report without a progress callback runs to the end. A callback that returns false stops
    // the preparation by exception, which leaves through run().
    if (progress_ && !progress_(done, total))
        throw ECancelled();
}

PreparedReport Engine::Impl::run() {
    PrepareState& state = report_.state_;
    state = PrepareState();
    state.running = true;
    state.preparedAt = rtl::Now();
    // Clears the running flag on every way out of run(), including the early returns and
    // exceptions such as a cancel.
    struct Stop {
        PrepareState& s;
        ~Stop() { s.running = false; }
    } stop{state};

    out_.title = report_.title;
    out_.preparedAt = state.preparedAt;
    classifyBands();
    checkStructure();
    // Comes before the beforePrint handler and the first row, so a design error is raised while
    // there are no pages yet.
    evaluator_.compileAll(groups_);

    bool print = true;
    if (report_.beforePrint)
        report_.beforePrint(report_, print);
    if (!print)
        return std::move(out_);

    IDataSource* ds = nullptr;
    if (master_) {
        ds = report_.dataSource(master_->dataSource);
        if (!ds)
            throw rtl::Exception(QStringLiteral("La banda '%1' no tiene el origen de datos '%2'")
                                     .arg(master_->name(), master_->dataSource));
        ds->first();
        // Without rows the result has no pages at all, unless printIfEmpty is set; then the
        // headings, summary and footer still print, but walk() is skipped.
        if (ds->eof() && !report_.printIfEmpty)
            return std::move(out_);
    }

    startPage();
    if (ds && !ds->eof())
        walk(*ds);
    if (summary_)
        printBand(*summary_, Mode::Body);
    endPage(true);
    return std::move(out_);
}

// The groupKey callback takes precedence over the condition text, which is then not evaluated.
Variant Engine::Impl::keyOf(int group) {
    Band& g = *groups_[std::size_t(group)];
    if (g.groupKey)
        return g.groupKey();
    return evaluator_.conditionValue(g);
}

// Needs the source on its first row and not at eof, since a row is processed before the end is
// tested. A change in an outer group closes the inner ones too: with keys (A,1), (A,2), (B,2), the
// second row reopens group 1, and the third reopens groups 0 and 1 although the inner key is still
// 2.
void Engine::Impl::walk(IDataSource& ds) {
    const int count = int(groups_.size());
    std::vector<Variant> keys(static_cast<std::size_t>(count), Variant());
    for (int g = 0; g < count; ++g)
        keys[std::size_t(g)] = keyOf(g);
    openGroups(0);
    const int total = ds.recordCount();
    int rows = 0;
    for (;;) {
        processRow();
        if (++rows % 64 == 0)
            reportProgress(rows, total);
        ds.next();
        if (ds.eof())
            break;
        int level = count;
        for (int g = 0; g < count; ++g) {
            const Variant k = keyOf(g);
            if (!(k == keys[std::size_t(g)])) {
                level = g;
                break;
            }
        }
        if (level == count)
            continue;
        // The new keys are read while the new row is current, so this has to happen before prior()
        // steps back.
        for (int g = level; g < count; ++g)
            keys[std::size_t(g)] = keyOf(g);
        // Footers print while their group's last row is current.
        ds.prior();
        closeGroups(level);
        // Returns to the new row, so that the headers opened next show its values.
        ds.next();
        openGroups(level);
    }
    closeGroups(0);
    reportProgress(rows, total);
}

void Engine::Impl::openGroups(int level) {
    // Outermost first. Aggregates of the group are reset before its header prints, so totals of
    // the previous group do not carry over.
    for (int g = level; g < int(groups_.size()); ++g) {
        Band& header = *groups_[std::size_t(g)];
        evaluator_.aggregates().resetGroup(header);
        openGroups_ = g + 1;
        printBand(header, Mode::Body);
    }
}

void Engine::Impl::closeGroups(int level) {
    // Innermost first, the reverse of opening. The group stays counted as open until its footer
    // has printed, so a page break caused by the footer can still repeat its header.
    for (int g = int(groups_.size()) - 1; g >= level; --g) {
        if (Band* footer = groups_[std::size_t(g)]->footer)
            printBand(*footer, Mode::Body);
        openGroups_ = g;
    }
}

void Engine::Impl::processRow() {
    PrepareState& state = report_.state_;
    // Counted before printing, so the first row shows 1; a row whose band is hidden or refused by
    // its handler is counted as well.
    ++state.lineNumber;
    ++state.detailCount;
    printBand(*master_, Mode::Body);
}

void Engine::Impl::printBand(Band& band, Mode mode) {
    bool print = true;
    // The handler may change the band, so visibility, page-break setting, layout and child are
    // read after it.
    if (band.beforePrint)
        band.beforePrint(band, print);
    if (print && band.visible) {
        const bool body = mode == Mode::Body;
        if (body && breaks_.breaksBefore(band.startNewPage))
            newPage();
        BandLayout layout = layouter_.layout(band);
        if (mode == Mode::Footer) {
            pendingFooters_.push_back(std::move(layout));
        } else {
            // Can be decided only after layout, because the height is that of the laid-out band,
            // not of the design.
            if (body && breaks_.breaksFor(layout.height))
                newPage();
            if (body && band.kind() == BandKind::GroupHeader && !reprinting_)
                addOutlineEntry(band);
            const double top = breaks_.place(layout.height, body);
            emitter_.place(layout, page(), report_.page.leftMargin, top);
            // Counted after placing. When this row forces a new page, startPage() has already
            // reset the page aggregates, so the row counts on the page it prints on. A row that
            // does not print is not accumulated.
            if (&band == master_)
                evaluator_.aggregates().accumulate(band, evaluator_);
        }
    }
    // The child prints in the same mode, even when the band itself was hidden or refused.
    if (band.child)
        printBand(*band.child, mode);
}

void Engine::Impl::addOutlineEntry(const Band& group) {
    const auto it = std::find(groups_.begin(), groups_.end(), &group);
    const int level = outlineLevel_[std::size_t(it - groups_.begin())];
    // The page index is 0-based. printBand() calls this after a possible page break and before
    // place(), so page and top are read for the header about to be placed.
    if (level >= 0)
        out_.outline().push_back(
            {evaluator_.outlineText(group), out_.pageCount() - 1, breaks_.top(), level});
}

// As the page and its bands are now: a handler may have changed them.
layout::PageFrame Engine::Impl::pageFrame() const {
    const PageSettings& ps = report_.page;
    return {
        .height = ps.height(),
        .topMargin = ps.topMargin,
        .bottomMargin = ps.bottomMargin,
        .footerHeight = pageFooter_ ? pageFooter_->height : 0.0,
        .pageHeaderOnFirstPage = !pageHeader_ || pageHeader_->printOnFirstPage,
        .footerOnLastPage = !pageFooter_ || pageFooter_->printOnLastPage,
    };
}

void Engine::Impl::startPage() {
    out_.pages().emplace_back(report_.page);
    // Raised before the headings print, so a page number in the page header is already that of the
    // new page.
    ++report_.state_.pageNumber;
    const layout::PageBreaks::Headings headings = breaks_.startPage(pageFrame());
    evaluator_.aggregates().resetPage();
    if (pageHeader_ && headings.pageHeader)
        printBand(*pageHeader_, Mode::Header);
    if (title_ && headings.title)
        printBand(*title_, Mode::Header);
    if (columnHeader_ && headings.columnHeader)
        printBand(*columnHeader_, Mode::Header);
    if (headings.openGroups) {
        reprinting_ = true;
        for (int g = 0; g < openGroups_; ++g)
            if (groups_[std::size_t(g)]->reprintOnNewPage)
                printBand(*groups_[std::size_t(g)], Mode::Header);
        reprinting_ = false;
    }
}

void Engine::Impl::endPage(bool last) {
    if (pageFooter_ && breaks_.footerPrints(last)) {
        // The footer and its children are laid out first and placed afterwards, because
        // footerTops() needs the heights of the whole chain.
        pendingFooters_.clear();
        printBand(*pageFooter_, Mode::Footer);
        std::vector<double> heights;
        for (const BandLayout& l : pendingFooters_)
            heights.push_back(l.height);
        const std::vector<double> tops = breaks_.footerTops(heights);
        for (std::size_t i = 0; i < pendingFooters_.size(); ++i)
            emitter_.place(pendingFooters_[i], page(), report_.page.leftMargin, tops[i]);
        pendingFooters_.clear();
    }
    page().squeeze();
}

void Engine::Impl::newPage() {
    endPage(false);
    startPage();
}

Engine::Engine(Report& report, const ProgressFn& progress)
    : d_(std::make_unique<Impl>(report, progress)) {}

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
Engine::~Engine() = default;

// Meant for one call per Engine: run() moves the result out, and the band slots and groups are
// filled without being cleared first.
PreparedReport Engine::run() {
    return d_->run();
}

} // namespace reportkit
