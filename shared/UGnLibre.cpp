/*
 * Works out calendar dates and brings texts to a fixed width, keeping no state between calls.
 * Moves by years or months end in encodeValidDate, which first brings the month into range, then
 * cuts the day, then encodes; the last day of a month is found by the same route. Moves by days or
 * weeks add to the date value directly.
 */
#include "shared/UGnLibre.h"

#include "rtl/Exceptions.h"

namespace UGnLibre {

namespace {

QChar upperAscii(QChar c) {
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

// The body of CodificarFechaValida on plain integers: SumaAFecha hands it
// years and months already moved, which may lie outside the 16-bit ranges;
// the encoding refuses a year outside 1..9999.
rtl::TDateTime encodeValidDate(int year, int month, int day) {
    // Whole years out of the month, rounding towards minus infinity: month 0
    // is December of the year before, -13 November two years before.
    const int zeroBased = month - 1;
    const int years = zeroBased >= 0 ? zeroBased / 12 : -((11 - zeroBased) / 12);
    year += years;
    month = zeroBased - years * 12 + 1;

    // The year must already be the moved one here: 29 February 2024 plus one year is tested
    // against 2025 and becomes the 28th. A day of 0 or above 31 passes untouched for the encoding
    // to refuse.
    if (month == 2 && day >= 29 && day <= 31)
        day = rtl::IsLeapYear(year) ? 29 : 28;
    else if ((month == 4 || month == 6 || month == 9 || month == 11) && day == 31)
        day = 30;
    return rtl::EncodeDate(year, month, day);
}

} // namespace

rtl::TDateTime CodificarFechaValida(std::uint16_t pWoAno, std::int16_t pSmMes,
                                    std::uint16_t pWoDia) {
    return encodeValidDate(pWoAno, pSmMes, pWoDia);
}

bool EsBisiesto(std::uint16_t pWoAno) {
    return rtl::IsLeapYear(pWoAno);
}

rtl::TDateTime SumaAFecha(std::int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pDtFecha,
                          bool pBoSumaDia) {
    // The extra day goes in before the move, which matters for months: 31 January 2023 plus one
    // month is 28 February, but with the extra day it starts from 1 February and gives 1 March.
    rtl::TDateTime fecha = pBoSumaDia ? pDtFecha + 1 : pDtFecha;
    int year = 0, month = 0, day = 0;
    switch (upperAscii(pChUnidad).unicode()) {
    case u'A':
    case u'Y':
        rtl::DecodeDate(fecha, year, month, day);
        return encodeValidDate(year + pSmCantidad, month, day);
    case u'M':
        rtl::DecodeDate(fecha, year, month, day);
        return encodeValidDate(year, month + pSmCantidad, day);
    case u'D':
        return fecha + pSmCantidad;
    case u'S':
        return fecha + 7.0 * pSmCantidad;
    default:
        throw rtl::Exception(
            QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha"));
    }
}

rtl::TDateTime PrimerDiaMes(rtl::TDateTime pDtFecha) {
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(pDtFecha, year, month, day);
    return rtl::EncodeDate(year, month, 1);
}

rtl::TDateTime UltimoDiaMes(rtl::TDateTime pDtFecha) {
    // Cutting the day keeps the move inside the next month: 31 January 2023 goes to 28 February,
    // then to 1 February, and one day less is 31 January.
    return PrimerDiaMes(SumaAFecha(1, u'm', pDtFecha, false)) - 1;
}

QString RellenarTexto(std::int16_t pSmLongitud, const QString& pStTexto, QChar pChLadoCorte,
                      QChar pChRelleno, QChar pChLadoRelleno) {
    const qsizetype length = pSmLongitud;
    if (pStTexto.size() == length)
        return pStTexto;
    // Tested before the cut because QString's left and right return the whole text for a negative
    // count.
    if (length < 0)
        return QString();
    if (pStTexto.size() > length) {
        if (pChLadoCorte == u'D')
            return pStTexto.left(length);
        if (pChLadoCorte == u'I')
            return pStTexto.right(length);
        return QString();
    }
    const QString relleno(length - pStTexto.size(), pChRelleno);
    if (pChLadoRelleno == u'D')
        return relleno + pStTexto;
    if (pChLadoRelleno == u'I')
        return pStTexto + relleno;
    return QString();
}

} // namespace UGnLibre
