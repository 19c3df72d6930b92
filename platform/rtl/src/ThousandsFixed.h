#pragma once
// The fixed-point picture with thousands grouping that Format's "%n" and "%m"
// stand for, without a picture text to parse.

#include <QString>

namespace rtl::detail {

/// FormatFloat("#,##0.00", value) with `decimals` zeros after the point
/// ("#,##0" for none).
QString thousandsFixed(double value, int decimals);

} // namespace rtl::detail
