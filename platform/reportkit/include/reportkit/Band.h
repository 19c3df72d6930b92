#pragma once
// A band of a report definition: a horizontal strip that prints at a fixed
// moment of the report (each page, each group, each row ...) and holds objects.

#include "reportkit/Objects.h"
#include "rtl/Variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace reportkit {

class Report;

enum class BandKind : std::uint8_t {
    ReportTitle,  // once, at the top of the first page
    PageHeader,   // at the top of every page
    ColumnHeader, // below the page header on every page
    GroupHeader,  // before the first row and whenever the group's key changes
    MasterData,   // once per row of its data source
    GroupFooter,  // after the last row of a group, the group's last row current
    Summary,      // after the last row
    PageFooter,   // at the bottom of every page
    Child,        // right after the band it is the child of
};

class Band {
public:
    Band(Report& report, BandKind kind, QString name);
    ~Band();
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return kind_; }
    const QString& name() const { return name_; }
    Report& report() const { return *report_; }

    /// Design height, millimetres.
    double height = 0.0;
    /// Grows to hold its objects when they grow (else they are cut to it).
    bool canGrow = false;
    /// False: the band does not print (its handler still runs; its child still prints).
    bool visible = true;
    /// Starts a new page before printing, unless the page holds nothing but
    /// its headers yet.
    bool startNewPage = false;

    /// Runs before the band prints, every time it is about to. `print` is true
    /// on entry; false suppresses this band alone. Objects may be changed here.
    /// An exception thrown here ends the preparation with it.
    std::function<void(Band& band, bool& print)> beforePrint;

    // Group headers --------------------------------------------------------
    /// The group's key: an expression ("CdsAgrCcos.\"COD_CCOS\"") whose value
    /// is compared from row to row. Empty (and no groupKey): the group prints
    /// once, before the first row, and its footer once, after the last.
    QString condition;
    /// A key computed in code instead of `condition`.
    std::function<rtl::Variant()> groupKey;
    /// Reprint the header at the top of each page the group continues on.
    bool reprintOnNewPage = false;
    /// Text of the group's outline entry, with bracketed expressions as in a
    /// text cell; empty for no entry.
    QString outlineText;
    /// The footer that closes this group; nullptr for none.
    Band* footer = nullptr;

    // Master data ----------------------------------------------------------
    /// The alias (Report::addDataSource) of the rows this band walks.
    QString dataSource;

    // Page header and footer -----------------------------------------------
    bool printOnFirstPage = true;
    bool printOnLastPage = true;

    /// The band that prints right after this one's turn, printed or not.
    Band* child = nullptr;

    // Objects --------------------------------------------------------------
    /// Adds an object; the band owns it. Names are unique within the report.
    TextObject& addText(const QString& name, double left, double top, double w, double h,
                        const QString& text = QString());
    LineObject& addLine(const QString& name, double left, double top, double w, double h);
    RectangleObject& addRectangle(const QString& name, double left, double top, double w, double h);
    PictureObject& addPicture(const QString& name, double left, double top, double w, double h);
    RichTextObject& addRichText(const QString& name, double left, double top, double w, double h);

    const std::vector<std::unique_ptr<ReportObject>>& objects() const { return objects_; }
    /// The object of that name in this band; nullptr when there is none.
    ReportObject* findObject(const QString& name) const;

private:
    template <class T> T& add(const QString& name, double left, double top, double w, double h);

    Report* report_;
    BandKind kind_;
    QString name_;
    std::vector<std::unique_ptr<ReportObject>> objects_;
};

} // namespace reportkit
