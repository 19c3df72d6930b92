#pragma once
// The generic helper unit: date arithmetic and text filling for the reports.
// Plain stateless functions, called without any instance.

#include "rtl/DateTime.h"

#include <QChar>
#include <QString>

#include <cstdint>

namespace UGnLibre {

/// The date of `pWoAno`-`pSmMes`-`pWoDia` (time 00:00), with the month first
/// brought into 1..12 by moving whole years (0 is December of the year
/// before, 13 January of the year after) and then a day 29 to 31 of February
/// or 31 of a 30-day month cut to the month's last day. Throws
/// rtl::EConvertError for a day 0 or above 31, or a year outside 1..9999.
rtl::TDateTime CodificarFechaValida(std::uint16_t pWoAno, std::int16_t pSmMes,
                                    std::uint16_t pWoDia);

/// Gregorian leap year.
bool EsBisiesto(std::uint16_t pWoAno);

/// `pDtFecha` moved by `pSmCantidad` units: "A" or "Y" years, "M" months (the
/// day cut to the target month; no time of day in the result), "D" days, "S"
/// weeks (time of day kept); the letter in either case. With `pBoSumaDia`
/// one day is added first. Throws rtl::Exception "Unidad de Tiempo inválida
/// para la función SumaAFecha" for any other letter, rtl::EConvertError when
/// the year leaves 1..9999.
rtl::TDateTime SumaAFecha(std::int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pDtFecha,
                          bool pBoSumaDia);

/// First day of the date's month, time 00:00.
rtl::TDateTime PrimerDiaMes(rtl::TDateTime pDtFecha);
/// Last day of the date's month, time 00:00.
rtl::TDateTime UltimoDiaMes(rtl::TDateTime pDtFecha);

/// `pStTexto` brought to `pSmLongitud` characters. A longer text is cut: side
/// "D" keeps its first characters, "I" its last. A shorter one is filled with
/// `pChRelleno`: side "D" puts the fill before the text (right-aligned), "I"
/// after it. Any other side letter (lower case included) gives an empty
/// text, and so does a negative length.
QString RellenarTexto(std::int16_t pSmLongitud, const QString& pStTexto, QChar pChLadoCorte,
                      QChar pChRelleno, QChar pChLadoRelleno);

} // namespace UGnLibre
