/*
 * Follows a date button from its initial text to a picked day. The date is held as text in the
 * format of the locale, and picking a day in the calendar writes that text first and raises the
 * click event second, so listeners read the new date.
 */
#include "baseform/TQaFecha.h"

#include "TestLocale.h"
#include "rtl/Format.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>

using namespace Qt::StringLiterals;

TEST(TQaFecha, UnknownUntilADateIsPickedThenTheTextBeforeTheClick) {
    rtl::setFormatSettings(spanishSettings());
    Upararep::TQaFecha picker;
    EXPECT_EQ(picker.Fecha(), u"UNKNOWN"_s);
    EXPECT_TRUE(picker.autoRaise()) << "a flat button";
    EXPECT_EQ(picker.toolTip(), u"Fecha"_s);

    QStringList seen;
    // Stores the text as seen during the event, which proves the order of writing and notifying.
    QObject::connect(&picker, &Upararep::TQaFecha::OnClick, [&] { seen << picker.Fecha(); });
    picker.SetFecha(u"01/02/2024"_s);
    EXPECT_TRUE(seen.isEmpty()) << "writing the text raises no event";

    picker.MostrarCalendario();
    EXPECT_EQ(picker.Calendario()->selectedDate(), QDate(2024, 2, 1))
        << "the calendar opens on the date of the text";
    // Emitting the signal stands in for a mouse click on that day.
    emit picker.Calendario()->clicked(QDate(2024, 3, 15)); // the user picks a day
    EXPECT_EQ(seen, QStringList{u"15/03/2024"_s});
    EXPECT_FALSE(picker.Calendario()->isVisible()) << "the calendar closes";
    rtl::setFormatSettings(rtl::FormatSettings::fromSystemLocale());
}
