#pragma once
// A fixed, Spanish-style locale so that formatting tests do not depend on the
// machine's: day/month/year with "/", "." for thousands and "," for decimals.

#include "rtl/FormatSettings.h"

inline rtl::FormatSettings spanishSettings() {
    rtl::FormatSettings s =
        rtl::FormatSettings::fromLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    s.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    s.dateSeparator = QLatin1Char('/');
    s.timeSeparator = QLatin1Char(':');
    s.longTimeFormat = QStringLiteral("hh:nn:ss");
    s.thousandSeparator = QLatin1Char('.');
    s.decimalSeparator = QLatin1Char(',');
    return s;
}

inline rtl::FormatSettings englishSettings() {
    rtl::FormatSettings s =
        rtl::FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    s.shortDateFormat = QStringLiteral("M/d/yyyy");
    s.dateSeparator = QLatin1Char('/');
    s.thousandSeparator = QLatin1Char(',');
    s.decimalSeparator = QLatin1Char('.');
    return s;
}
