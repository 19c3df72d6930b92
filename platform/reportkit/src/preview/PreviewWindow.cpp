/*
 * Shows a prepared report with its outline, search, zoom and page navigation, and prints or
 * exports it. The window owns the report and lends the PageView a pointer to it; a new report
 * comes in through setPreparedReport, whose refresh() brings the view, outline, zoom and controls
 * into line. Commands that may fail, such as printing, opening and exporting, are started through
 * run(), which turns exceptions into messages. Page setup additionally needs the source report,
 * from which the pages are prepared again.
 */
#include "reportkit/PreviewWindow.h"

#include "PageView.h"
#include "reportkit/ExportProgress.h"
#include "reportkit/PageSetupDialog.h"
#include "reportkit/PainterRenderer.h"
#include "reportkit/PreparedFile.h"
#include "reportkit/PrinterSetupDialog.h"
#include "reportkit/Report.h"
#include "rtl/Exceptions.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reportkit {

namespace {

struct FormatInfo {
    PreviewWindow::Format format;
    const char* name; // action object name
    const char16_t* label;
};

// The entries appear in the menus in this order. The prepared format is absent because the save
// button covers it. Each name has to begin with the six letters "export", which menuButton cuts
// off.
const FormatInfo formats[] = {
    {PreviewWindow::Format::Pdf, "exportPdf", u"Archivo PDF"},
    {PreviewWindow::Format::Xlsx, "exportXlsx", u"Libro de Excel (XLSX)"},
    {PreviewWindow::Format::Text, "exportText", u"Texto"},
    {PreviewWindow::Format::Html, "exportHtml", u"Página web (HTML)"},
    {PreviewWindow::Format::Csv, "exportCsv", u"Valores separados por comas (CSV)"},
};

const int zoomSteps[] = {25, 50, 75, 100, 150, 200, 400};

// Margins are zero because print() places the page at the corner of the paper. Fuzzy matching lets
// a size that is off by a rounding error still count as the standard paper.
QPageLayout layoutOf(const PageSettings& s) {
    const QPageSize size(QSizeF(s.paperWidth, s.paperHeight), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size,
                       s.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                               : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

PreviewWindow::PreviewWindow(PreparedReport report, QWidget* parent)
    : QWidget(parent)
    , report_(std::move(report)) {
    setWindowTitle(report_.title.isEmpty() ? QStringLiteral("Vista previa") : report_.title);
    // File choice and error display go through these function members, so they can be replaced
    // without touching the commands. An empty path means that the user cancelled.
    chooseFile_ = [this](const QString& caption, const QString& filter, bool save) {
        return save ? QFileDialog::getSaveFileName(this, caption, QString(), filter)
                    : QFileDialog::getOpenFileName(this, caption, QString(), filter);
    };
    showError_ = [this](const QString& message) {
        QMessageBox::critical(this, QStringLiteral("Error"), message);
    };
    // The widgets must exist before refresh(), which uses the view, the outline and the page
    // controls without testing for null.
    buildUi();
    refresh();
}

PreviewWindow::~PreviewWindow() = default;

// Finds toolbar and menu actions by the object names given in buildUi, such as "print" or
// "exportPdf"; the result is null for an unknown name.
QAction* PreviewWindow::action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

void PreviewWindow::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolBar_ = new QToolBar(this);
    layout->addWidget(toolBar_);

    // Creates a toolbar action whose object name is what action() and updateCommands() search for,
    // so renaming one here means renaming it there.
    auto add = [this](const char* name, const QString& text, auto slot) {
        QAction* a = toolBar_->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("print", QStringLiteral("Imprimir"), [this] { run([this] { printWithDialog(); }); });
    add("open", QStringLiteral("Abrir"), [this] {
        run([this] {
            const QString path =
                chooseFile_(QStringLiteral("Abrir informe"), filterOf(Format::Prepared), false);
            if (!path.isEmpty())
                open(path);
        });
    });
    add("save", QStringLiteral("Guardar"),
        [this] { run([this] { exportWithDialog(Format::Prepared); }); });

    auto menuButton = [this](const char* name, const QString& text) {
        auto* menu = new QMenu(this);
        for (const FormatInfo& f : formats) {
            QAction* a = menu->addAction(QString::fromUtf16(f.label));
            // Swaps the "export" prefix for the button's name: "quickExport" and "exportPdf" give
            // "quickExportPdf". That keeps the actions of the two menus distinct.
            a->setObjectName(QString::fromLatin1(name) + QString::fromLatin1(f.name).mid(6));
            const Format format = f.format;
            connect(a, &QAction::triggered, this,
                    [this, format] { run([this, format] { exportWithDialog(format); }); });
        }
        auto* button = new QToolButton(this);
        button->setText(text);
        button->setObjectName(QString::fromLatin1(name));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        toolBar_->addWidget(button);
    };
    menuButton("export", QStringLiteral("Exportar"));
    menuButton("quickExport", QStringLiteral("Exportación rápida"));

    toolBar_->addSeparator();
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("zoom"));
    zoomBox_->addItem(QStringLiteral("Página completa"));
    zoomBox_->addItem(QStringLiteral("Ancho de página"));
    // The percentage is stored as item data, which setZoomPercent searches; the two fitting modes
    // above have none and are recognised by index.
    for (int z : zoomSteps)
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    // Two fitting entries come first, then position 3 of zoomSteps; the sum must be adjusted if
    // either list changes.
    zoomBox_->setCurrentIndex(2 + 3); // 100 %
    // activated fires for the user's choices only, so the setCurrentIndex calls in the zoom
    // setters do not come back here.
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            setZoomMode(ZoomMode::FitPage);
        else if (index == 1)
            setZoomMode(ZoomMode::FitWidth);
        else
            setZoomPercent(zoomBox_->itemData(index).toInt());
    });
    toolBar_->addWidget(zoomBox_);

    QAction* findAction = add("find", QStringLiteral("Buscar"), [this] {
        findBar_->setVisible(true);
        findEdit_->setFocus();
    });
    findAction->setShortcut(QKeySequence::Find);
    QAction* outlineAction = add("outline", QStringLiteral("Índice"),
                                 [this] { outline_->setVisible(!outline_->isVisible()); });
    outlineAction->setCheckable(true);
    add("pageSetup", QStringLiteral("Configurar página"), [this] { run([this] { pageSetup(); }); });
    QAction* edit = add("edit", QStringLiteral("Editar"), [] {});
    edit->setEnabled(false); // prepared pages are not edited

    toolBar_->addSeparator();
    add("firstPage", QStringLiteral("Primera"), [this] { goToPage(0); });
    add("priorPage", QStringLiteral("Anterior"), [this] { goToPage(currentPage() - 1); });
    pageBox_ = new QSpinBox(this);
    pageBox_->setObjectName(QStringLiteral("pageNumber"));
    // editingFinished rather than valueChanged: updateNavigation() sets the value while the view
    // scrolls, and that must not trigger a jump. The box counts from 1, pages from 0.
    connect(pageBox_, &QSpinBox::editingFinished, this,
            [this] { goToPage(pageBox_->value() - 1); });
    toolBar_->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(this);
    toolBar_->addWidget(pageCountLabel_);
    add("nextPage", QStringLiteral("Siguiente"), [this] { goToPage(currentPage() + 1); });
    add("lastPage", QStringLiteral("Última"), [this] { goToPage(pageCount() - 1); });

    findBar_ = new QWidget(this);
    auto* findLayout = new QHBoxLayout(findBar_);
    findLayout->setContentsMargins(4, 2, 4, 2);
    findEdit_ = new QLineEdit(findBar_);
    findEdit_->setObjectName(QStringLiteral("findText"));
    findEdit_->setPlaceholderText(QStringLiteral("Buscar texto"));
    // The first Enter searches and the following ones step through the hits, until an edit of the
    // text empties the list.
    connect(findEdit_, &QLineEdit::returnPressed, this, [this] {
        if (hits_.empty())
            find(findEdit_->text());
        else
            findNext();
    });
    // The hits belong to the old text, so they go together with their marks and the counter;
    // otherwise Enter would keep stepping through stale results.
    connect(findEdit_, &QLineEdit::textChanged, this, [this] {
        hits_.clear();
        currentHit_ = -1;
        view_->setMarks({}, -1);
        hitsLabel_->clear();
    });
    auto* previous = new QPushButton(QStringLiteral("Anterior"), findBar_);
    auto* next = new QPushButton(QStringLiteral("Siguiente"), findBar_);
    connect(previous, &QPushButton::clicked, this, [this] { findPrevious(); });
    connect(next, &QPushButton::clicked, this, [this] {
        if (hits_.empty())
            find(findEdit_->text());
        else
            findNext();
    });
    hitsLabel_ = new QLabel(findBar_);
    findLayout->addWidget(findEdit_, 1);
    findLayout->addWidget(previous);
    findLayout->addWidget(next);
    findLayout->addWidget(hitsLabel_);
    findBar_->setVisible(false);
    layout->addWidget(findBar_);

    splitter_ = new QSplitter(this);
    outline_ = new QTreeWidget(splitter_);
    outline_->setHeaderHidden(true);
    outline_->setObjectName(QStringLiteral("outlineTree"));
    connect(outline_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { outlineClicked(item); });
    view_ = new PageView(splitter_);
    // Gives extra width to the pages, not to the outline.
    splitter_->setStretchFactor(1, 1);
    layout->addWidget(splitter_, 1);
    // Scrolling reaches the page box by this route; the signal is then passed on to the window's
    // own listeners.
    connect(view_, &PageView::currentPageChanged, this, [this](int page) {
        updateNavigation();
        emit currentPageChanged(page);
    });
    resize(1000, 720);
}

void PreviewWindow::setPreparedReport(PreparedReport report) {
    report_ = std::move(report);
    refresh();
}

// The pointer is stored without taking ownership, so the source must live until another one or
// null is set.
void PreviewWindow::setSourceReport(Report* report) {
    source_ = report;
    updateCommands();
}

void PreviewWindow::setCommandsEnabled(bool enabled) {
    commandsEnabled_ = enabled;
    updateCommands();
}

// Brings the buttons into line with commandsEnabled_ and source_, so it has to run after either
// changes. Zoom, search and navigation are left alone; page setup also requires a source report.
void PreviewWindow::updateCommands() {
    for (const char* name : {"print", "open", "save"}) {
        if (QAction* a = action(QString::fromLatin1(name)))
            a->setEnabled(commandsEnabled_);
    }
    for (const char* name : {"export", "quickExport"}) {
        if (auto* button = findChild<QToolButton*>(QString::fromLatin1(name)))
            button->setEnabled(commandsEnabled_);
    }
    if (QAction* a = action(QStringLiteral("pageSetup")))
        a->setEnabled(commandsEnabled_ && source_ != nullptr);
}

void PreviewWindow::refresh() {
    // Hits hold page numbers and boxes of the previous report, so they are dropped before anything
    // can use them with the new one.
    hits_.clear();
    currentHit_ = -1;
    // The view must know the new report first: applyZoom() and updateNavigation() both ask it for
    // the current page.
    view_->setReport(&report_);
    fillOutline();
    applyZoom();
    updateCommands();
    updateNavigation();
}

void PreviewWindow::fillOutline() {
    outline_->clear();
    // Holds the chain of open ancestors: parents[i] is the latest item at level i.
    std::vector<QTreeWidgetItem*> parents;
    for (const OutlineEntry& e : report_.outline()) {
        // A level that skips a step is hung under the deepest open item. Levels 0, 2, 1 become 0,
        // 1, 1: both later entries are children of the first. Negative levels count as 0.
        const int level = std::clamp(e.level, 0, int(parents.size()));
        parents.resize(std::size_t(level));
        auto* item =
            level == 0 ? new QTreeWidgetItem(outline_) : new QTreeWidgetItem(parents.back());
        item->setText(0, e.text);
        // Page and height travel with the item, and outlineClicked reads them back from the same
        // two roles.
        item->setData(0, Qt::UserRole, e.page);
        item->setData(0, Qt::UserRole + 1, e.y);
        parents.push_back(item);
    }
    outline_->setVisible(!report_.outline().empty());
    if (QAction* a = action(QStringLiteral("outline")))
        a->setChecked(outline_->isVisible());
}

void PreviewWindow::outlineClicked(QTreeWidgetItem* item) {
    goToPage(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toDouble());
}

void PreviewWindow::updateNavigation() {
    const int count = pageCount();
    // The range goes first, because setValue would clamp the number to the old range. Without
    // pages both become 0.
    pageBox_->setRange(count > 0 ? 1 : 0, std::max(count, 0));
    pageBox_->setValue(count > 0 ? currentPage() + 1 : 0);
    pageCountLabel_->setText(QStringLiteral(" de %1 ").arg(count));
}

int PreviewWindow::currentPage() const {
    return view_->currentPage();
}

void PreviewWindow::goToPage(int page, double yMm) {
    if (pageCount() == 0)
        return;
    // Callers may ask for a page outside the report: "Anterior" on the first page passes -1 and
    // stays on page 0.
    view_->scrollToPage(std::clamp(page, 0, pageCount() - 1), yMm);
    updateNavigation();
}

double PreviewWindow::pixelsPerMm() const {
    return view_->pixelsPerMm();
}

void PreviewWindow::setZoomMode(ZoomMode mode) {
    zoomMode_ = mode;
    zoomBox_->setCurrentIndex(mode == ZoomMode::FitPage    ? 0
                              : mode == ZoomMode::FitWidth ? 1
                                                           : zoomBox_->currentIndex());
    applyZoom();
}

// Limits the zoom to 10 to 800 percent. A value with no entry in the box, such as 120, is applied
// while the box keeps its selection.
void PreviewWindow::setZoomPercent(int percent) {
    zoomMode_ = ZoomMode::Percent;
    zoomPercent_ = std::clamp(percent, 10, 800);
    const int index = zoomBox_->findData(zoomPercent_);
    if (index >= 0)
        zoomBox_->setCurrentIndex(index);
    applyZoom();
}

void PreviewWindow::applyZoom() {
    // Pixels per millimetre at 100 %: a 96 dpi screen gives about 3.78.
    const double screen = logicalDpiX() / 25.4;
    double scale = screen * zoomPercent_ / 100.0;
    // Fitting is measured on the current page, and the resulting scale applies to the whole view.
    // With no pages there is nothing to measure, so the percentage is used.
    if (zoomMode_ != ZoomMode::Percent && pageCount() > 0) {
        const PreparedPage& p = report_.pages()[std::size_t(currentPage())];
        // Leaves the gap free on both sides. For a 210 x 297 mm page in an 864 x 618 viewport, 840
        // x 594 remain: 4 pixels per mm by width, 2 by height, so fitting the whole page takes 2.
        const QSize room = view_->viewport()->size() - QSize(2 * PageView::gap, 2 * PageView::gap);
        const double byWidth = room.width() / p.width();
        scale = zoomMode_ == ZoomMode::FitWidth ? byWidth
                                                : std::min(byWidth, room.height() / p.height());
    }
    view_->setPixelsPerMm(scale);
}

int PreviewWindow::find(const QString& text) {
    hits_.clear();
    currentHit_ = -1;
    std::vector<std::pair<int, QRectF>> marks;
    if (!text.isEmpty()) {
        for (int p = 0; p < pageCount(); ++p) {
            const PreparedPage& page = report_.pages()[std::size_t(p)];
            // Matching is per item and ignores case: an item counts once however often it contains
            // the text, and a phrase split over two items is not found.
            for (const Item& it : page.items())
                if (it.kind == ItemKind::Text &&
                    page.text(it).contains(text, Qt::CaseInsensitive)) {
                    hits_.push_back({p, it.box()});
                    marks.emplace_back(p, it.box());
                }
        }
    }
    if (!hits_.empty())
        currentHit_ = 0;
    // Marks are built in the same order as hits_, so currentHit_ is a valid index for both; it
    // stays -1 when nothing matched.
    view_->setMarks(std::move(marks), currentHit_);
    hitsLabel_->setText(hits_.empty() ? QStringLiteral("No se encontró el texto")
                                      : QStringLiteral("%1 coincidencias").arg(hits_.size()));
    // Scrolls to 10 mm above the hit to show some context, or to the top of the page if the hit is
    // nearer than that.
    if (!hits_.empty())
        goToPage(hits_.front().page, std::max(0.0, hits_.front().box.top() - 10));
    return int(hits_.size());
}

void PreviewWindow::findNext() {
    if (hits_.empty())
        return;
    // Wraps from the last hit to the first.
    currentHit_ = (currentHit_ + 1) % int(hits_.size());
    std::vector<std::pair<int, QRectF>> marks;
    for (const Hit& h : hits_)
        marks.emplace_back(h.page, h.box);
    view_->setMarks(std::move(marks), currentHit_);
    const Hit& h = hits_[std::size_t(currentHit_)];
    goToPage(h.page, std::max(0.0, h.box.top() - 10));
}

void PreviewWindow::findPrevious() {
    if (hits_.empty())
        return;
    // Goes two back because findNext() then goes one forward. With 5 hits and the first one
    // current, (0 + 5 - 2) % 5 is 3, and findNext() lands on 4, the last. A single hit gives -1 %
    // 1, which is 0.
    currentHit_ = (currentHit_ + int(hits_.size()) - 2) % int(hits_.size());
    findNext();
}

// Page numbers count from 0 and both ends are included. A negative or too large end means the last
// page, so 0 and -1 print the whole report.
void PreviewWindow::print(QPrinter& printer, int from, int to) {
    if (pageCount() == 0)
        return;
    if (to < 0 || to >= pageCount())
        to = pageCount() - 1;
    from = std::clamp(from, 0, to);
    // Makes the paper's corner the origin instead of the printable area's, as the renderer is
    // given positions from the paper edge.
    printer.setFullPage(true);
    PageRenderer renderer(report_);
    QPainter painter;
    for (int p = from; p <= to; ++p) {
        // Each page on its own paper size and orientation.
        printer.setPageLayout(layoutOf(report_.pages()[std::size_t(p)].settings()));
        // The layout above has to be in place before the page starts, so the first page begins the
        // painter only here, and later ones call newPage() after it.
        if (p == from) {
            if (!painter.begin(&printer))
                throw rtl::Exception(QStringLiteral("No se pudo iniciar la impresión"));
        } else if (!printer.newPage()) {
            throw rtl::Exception(QStringLiteral("No se pudo pasar a la página siguiente"));
        }
        // Asked again for each page, since the paper may have changed. The scale is dots per
        // millimetre: 600 dpi gives about 23.6.
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        renderer.paint(painter, p, paper.topLeft(), printer.resolution() / 25.4, true);
    }
    painter.end();
}

bool PreviewWindow::printWithDialog() {
    QPrinter& printer = defaultPrinter();
    QPrintDialog dialog(&printer, this);
    // The dialog gets a valid range of 1 to 1 even for an empty report, for which print() then
    // does nothing.
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Covers the whole report unless the user picked a range or the current page. The dialog
    // counts from 1, hence the subtraction below.
    int from = 0, to = -1;
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        from = dialog.fromPage() - 1;
        to = dialog.toPage() - 1;
    } else if (dialog.printRange() == QAbstractPrintDialog::CurrentPage) {
        from = to = currentPage();
    }
    print(printer, from, to);
    return true;
}

bool PreviewWindow::pageSetup() {
    if (!source_)
        return false;
    PageSetupDialog dialog(source_->page, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    source_->page = dialog.settings();
    ExportProgress progress(this, QStringLiteral("Preparando el informe..."));
    // The new report is prepared in full before it replaces the shown one, so an exception from
    // prepare() leaves the current pages in the window.
    setPreparedReport(source_->prepare(progress.callback()));
    return true;
}

// Runs the exporter for the format with a progress window open for the duration of the call.
// Exceptions are not handled here; the menu commands get that from run().
void PreviewWindow::exportTo(Format format, const QString& path) {
    ExportProgress progress(this, QStringLiteral("Exportando..."));
    const ProgressFn step = progress.callback();
    switch (format) {
    case Format::Pdf:
        exportPdf(report_, path, pdfOptions_, step);
        break;
    case Format::Xlsx:
        exportXlsx(report_, path, xlsxOptions_, step);
        break;
    case Format::Text:
        exportText(report_, path, TextOptions(), step);
        break;
    case Format::Html:
        exportHtml(report_, path, step);
        break;
    case Format::Csv:
        exportCsv(report_, path, CsvOptions(), step);
        break;
    case Format::Prepared:
        savePrepared(report_, path);
        break;
    }
}

QString PreviewWindow::filterOf(Format format) {
    switch (format) {
    case Format::Pdf:
        return QStringLiteral("Archivo PDF (*.pdf)");
    case Format::Xlsx:
        return QStringLiteral("Libro de Excel (*.xlsx)");
    case Format::Text:
        return QStringLiteral("Texto (*.txt)");
    case Format::Html:
        return QStringLiteral("Página web (*.html *.htm)");
    case Format::Csv:
        return QStringLiteral("Valores separados por comas (*.csv)");
    case Format::Prepared:
        return QStringLiteral("Informe preparado (*.qtirpt)");
    }
    return QString();
}

void PreviewWindow::exportWithDialog(Format format) {
    QString path = chooseFile_(QStringLiteral("Exportar"), filterOf(format), true);
    if (path.isEmpty())
        return;
    // Indexed by the enum value, so the order must follow that of PreviewWindow::Format; a new
    // format needs its entry here and in filterOf().
    static const char* const suffixes[] = {".pdf", ".xlsx", ".txt", ".html", ".csv", ".qtirpt"};
    const QString suffix = QString::fromLatin1(suffixes[int(format)]);
    // Only a name without any suffix is completed: "ventas" becomes "ventas.pdf", while
    // "ventas.v2" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += suffix;
    exportTo(format, path);
}

void PreviewWindow::open(const QString& path) {
    // Loading comes first: if it throws, the window keeps both its report and its source. After it
    // succeeds the source is dropped, since it does not belong to the opened pages, and page setup
    // is disabled.
    setPreparedReport(loadPrepared(path));
    source_ = nullptr;
    setSourceReport(nullptr);
}

void PreviewWindow::run(const std::function<void()>& command) {
    // Window commands never let an exception into the event loop.
    const auto guarded = [&] {
        try {
            command();
        } catch (const ECancelled&) {
        } catch (const rtl::Exception& e) {
            showError_(e.message());
        } catch (const std::exception& e) {
            showError_(QString::fromLocal8Bit(e.what()));
        }
    };
    // runCommand_, when set, can wrap the command, but must call it before returning: guarded
    // refers to command by reference, and neither outlives this call.
    if (runCommand_)
        runCommand_(guarded);
    else
        guarded();
}

} // namespace reportkit
