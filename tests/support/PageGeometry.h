#pragma once
// What a reader of a printed page calls a broken layout, found on a prepared
// page: text printed outside its cell (a line that wrapped below the cell or
// ran past its side), cells over one another, a rule or frame line through a
// text, a text that begins inside a frame and ends outside it.

#include "reportkit/Prepared.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace fixture {

/// The ink of each text item's runs: from the run's start to the end of its
/// last visible character, from the font's ascent above the baseline to its
/// descent below, millimetres.
std::vector<QRectF> inkOf(const reportkit::PreparedReport& report,
                          const reportkit::PreparedPage& page, const reportkit::Item& item);

/// One sentence per fault of the page, naming the texts involved; empty
/// when the page holds its layout. Boxes that only touch are no fault.
QStringList layoutFaults(const reportkit::PreparedReport& report, int page);

/// The text items of a page whose text begins with `prefix`.
std::vector<reportkit::Item> itemsStartingWith(const reportkit::PreparedReport& report, int page,
                                               const QString& prefix);

} // namespace fixture
