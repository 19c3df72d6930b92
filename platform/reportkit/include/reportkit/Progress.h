#pragma once
// Progress of long work (preparing, exporting), reported to the caller without
// tying the kit to a window.

#include "rtl/Exceptions.h"

#include <functional>

namespace reportkit {

/// Called now and then with the work done so far out of `total` (the units
/// are the caller's: rows, pages). Returning false cancels the work, which
/// then throws ECancelled.
using ProgressFn = std::function<bool(int done, int total)>;

/// The user cancelled the work; nothing was written.
class ECancelled : public rtl::Exception {
public:
    ECancelled();
};

} // namespace reportkit
