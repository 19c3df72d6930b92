#pragma once
// The environment as an application object uses it: every empty member given
// its default.

#include "spreadsheet/Environment.h"

namespace spreadsheet::detail {

Environment completed(Environment environment);

} // namespace spreadsheet::detail
