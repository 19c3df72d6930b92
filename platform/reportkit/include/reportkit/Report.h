#pragma once
// A report definition: page, bands and objects, the data sources it reads, its
// variables and its handlers. prepare() walks the data and lays out the pages.

#include "reportkit/Band.h"
#include "reportkit/DataSource.h"
#include "reportkit/Page.h"
#include "reportkit/Prepared.h"
#include "reportkit/Progress.h"
#include "rtl/DateTime.h"
#include "rtl/Variant.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace reportkit {

/// What the engine knows while it prepares: readable from band handlers.
struct PrepareState {
    bool running = false;
    int pageNumber = 0;        // 1-based, over the whole prepared report
    int lineNumber = 0;        // 1-based row number of the data band, over the report
    int detailCount = 0;       // rows of the data band walked so far
    rtl::TDateTime preparedAt; // date and time the preparation started
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    /// Shown by "[ReportTitle]" and stored in the prepared report and the PDF.
    QString title;
    PageSettings page;
    /// Prepare pages (headers, summary) even when the master data is empty;
    /// by default an empty data source prints nothing at all.
    bool printIfEmpty = false;

    /// Asked for every bracketed name or expression that is neither a data
    /// field nor a system value (Page#, Page, Date, Time, Line#, Line), before
    /// the report's variables and functions. `value` arrives Empty; a handler
    /// that leaves it Empty lets the kit resolve the text itself.
    std::function<void(const QString& name, rtl::Variant& value)> onGetValue;
    /// Runs once when preparation starts; false in `print` cancels the whole
    /// report (prepare() then returns a report without pages).
    std::function<void(Report& report, bool& print)> beforePrint;

    /// Adds a band; the report owns it. Bands print by kind (see BandKind);
    /// group headers nest in the order they are added, outermost first.
    Band& addBand(BandKind kind, const QString& name);
    const std::vector<std::unique_ptr<Band>>& bands() const { return bands_; }
    Band* findBand(const QString& name) const;

    /// Any object of the report by name; nullptr when there is none.
    ReportObject* findObject(const QString& name) const;
    /// The object of that name and type; throws rtl::Exception when the report
    /// has none (a handler naming an object the design lacks).
    template <class T> T& object(const QString& name) const;

    /// Names a data source for field references "alias.\"FIELD\"". Not owned.
    void addDataSource(const QString& alias, IDataSource* source);
    IDataSource* dataSource(const QString& alias) const;

    /// The report's variables, by name without regard to letter case; a value
    /// set by a handler shows in cells that print after it.
    void setVariable(const QString& name, const rtl::Variant& value);
    /// nullptr when no variable of that name exists.
    const rtl::Variant* variable(const QString& name) const;

    /// Walks the master data and lays out every page. Throws rtl::Exception for
    /// a design error (an unknown name in an expression, a missing field) or
    /// whatever a handler throws; ECancelled when `progress` cancels.
    PreparedReport prepare(const ProgressFn& progress = {});

    /// Valid while prepare() runs.
    const PrepareState& state() const { return state_; }

private:
    friend class Engine;
    ReportObject* objectOfType(const QString& name, ReportObject::Kind kind) const;

    std::vector<std::unique_ptr<Band>> bands_;
    QHash<QString, IDataSource*> sources_;
    QHash<QString, rtl::Variant> variables_; // keys upper-cased
    PrepareState state_;
};

template <class T> T& Report::object(const QString& name) const {
    return static_cast<T&>(*objectOfType(name, T::staticKind));
}

} // namespace reportkit
