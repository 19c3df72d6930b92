#pragma once
// The preview window of prepared reports: pages painted on demand with zoom,
// page navigation, an outline that jumps to its pages, text search with the
// hits marked, printing (each page at its own paper size), page setup,
// export to every format, quick export, and saving and opening prepared
// reports. Prepared pages cannot be edited.

#include "reportkit/Export.h"
#include "reportkit/Prepared.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace reportkit {

class PageView;
class Report;

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    enum class Format { Pdf, Xlsx, Text, Html, Csv, Prepared };
    enum class ZoomMode { FitPage, FitWidth, Percent };

    explicit PreviewWindow(PreparedReport report, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    const PreparedReport& preparedReport() const { return report_; }
    void setPreparedReport(PreparedReport report);
    /// The definition to prepare again when page setup changes its page; not
    /// owned. Without one, page setup is not offered.
    void setSourceReport(Report* report);

    // Navigation (pages count from 0) ------------------------------------
    int currentPage() const;
    int pageCount() const { return report_.pageCount(); }
    void goToPage(int page, double yMm = 0);

    // Zoom ------------------------------------------------------------------
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent);
    ZoomMode zoomMode() const { return zoomMode_; }
    /// Screen pixels per millimetre of paper.
    double pixelsPerMm() const;

    // Find ------------------------------------------------------------------
    struct Hit {
        int page;
        QRectF box; // millimetres
    };
    /// Marks every text item that holds `text` (letter case ignored) and goes
    /// to the first; returns how many there are.
    int find(const QString& text);
    void findNext();
    void findPrevious();
    const std::vector<Hit>& hits() const { return hits_; }
    int currentHit() const { return currentHit_; }

    // Commands --------------------------------------------------------------
    /// Prints pages [from, to] (0-based, -1 for the last) on a printer set up
    /// by the caller; each page at its own paper size and orientation.
    void print(QPrinter& printer, int from = 0, int to = -1);
    /// The print dialog on the default printer, then printing.
    bool printWithDialog();
    /// Page setup of the source report, then preparing it again.
    bool pageSetup();
    /// Writes the report in a format; Prepared is the kit's own format.
    void exportTo(Format format, const QString& path);
    /// Asks for a file name and exports, with a progress dialog; quick
    /// exports of the same formats skip nothing else (no format asks more).
    void exportWithDialog(Format format);
    /// Opens a prepared report saved earlier.
    void open(const QString& path);

    /// The options PDF exports use (subject, outline ...).
    PdfOptions& pdfOptions() { return pdfOptions_; }
    XlsxOptions& xlsxOptions() { return xlsxOptions_; }

    /// Editing of prepared pages is off.
    bool editingAllowed() const { return false; }

    // Seams for hosts and tests ---------------------------------------------
    /// Chooses a file: caption, file filter, whether to save; empty to cancel.
    using FileChooser = std::function<QString(const QString&, const QString&, bool)>;
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    /// Shows a failure; a message box by default.
    void setErrorHandler(std::function<void(const QString&)> handler) {
        showError_ = std::move(handler);
    }
    /// Runs every command of the window (print, page setup, export, quick
    /// export, open, save) through `runner`, which calls its argument or
    /// declines to; by default the command runs as it is. For an owner that
    /// must know when one of them runs (a modal dialog of a command lets
    /// other events through).
    using CommandRunner = std::function<void(const std::function<void()>&)>;
    void setCommandRunner(CommandRunner runner) { runCommand_ = std::move(runner); }
    /// Offers or withholds the commands above (navigation, zoom, find and
    /// the outline stay): an owner whose data is being changed withholds
    /// them until it is done. Offered at first.
    void setCommandsEnabled(bool enabled);
    bool commandsEnabled() const { return commandsEnabled_; }

    QTreeWidget* outlineTree() const { return outline_; }
    QToolBar* toolBar() const { return toolBar_; }
    QAction* action(const QString& objectName) const;

signals:
    void currentPageChanged(int page);

private:
    void buildUi();
    void refresh();
    void fillOutline();
    void updateNavigation();
    void applyZoom();
    void run(const std::function<void()>& command);
    void updateCommands();
    void outlineClicked(QTreeWidgetItem* item);
    static QString filterOf(Format format);

    PreparedReport report_;
    Report* source_ = nullptr;
    PageView* view_ = nullptr;
    QTreeWidget* outline_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QLabel* hitsLabel_ = nullptr;
    QWidget* findBar_ = nullptr;
    ZoomMode zoomMode_ = ZoomMode::Percent;
    int zoomPercent_ = 100;
    std::vector<Hit> hits_;
    int currentHit_ = -1;
    PdfOptions pdfOptions_;
    XlsxOptions xlsxOptions_;
    FileChooser chooseFile_;
    std::function<void(const QString&)> showError_;
    CommandRunner runCommand_;
    bool commandsEnabled_ = true;
};

} // namespace reportkit
