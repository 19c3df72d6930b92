#pragma once
// Locale format settings, taken from the operating system's locale at start-up
// and replaceable (tests fix them to a known locale).

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace rtl {

struct FormatSettings {
    /// Pattern in the runtime's letters (d, m, y; case-insensitive), e.g. "dd/MM/yyyy".
    QString shortDateFormat;
    QChar dateSeparator;
    QString longTimeFormat; // e.g. "hh:nn:ss"
    QChar timeSeparator;
    QStringList shortMonthNames; // 12 entries, January first
    QStringList longMonthNames;  // 12 entries
    QStringList shortDayNames;   // 7 entries, Sunday first
    QStringList longDayNames;    // 7 entries, Sunday first
    QChar thousandSeparator;
    QChar decimalSeparator;

    static FormatSettings fromLocale(const QLocale& locale);
    static FormatSettings fromSystemLocale() { return fromLocale(QLocale::system()); }
};

/// The settings in force; the system locale's until replaced.
const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& settings);

} // namespace rtl
