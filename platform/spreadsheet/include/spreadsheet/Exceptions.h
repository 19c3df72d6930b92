#pragma once
// The automation error of the spreadsheet objects: an unknown application
// identifier, a template that cannot be found or read, a refused member (an
// index or a value out of range) and a workbook that cannot be written.

#include "rtl/Exceptions.h"

namespace spreadsheet {

class EOleException : public rtl::Exception {
public:
    using Exception::Exception;
};

} // namespace spreadsheet
