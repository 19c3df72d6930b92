#include "rtl/CapturedStderr.h"

#include <cstdlib>

namespace rtl {

CapturedStderr::CapturedStderr() {
    memory_ = ::open_memstream(&data_, &size_);
    if (!memory_)
        return; // nothing to catch with: the lines go where they always went
    std::fflush(stderr);
    previous_ = stderr;
    stderr = memory_;
}

CapturedStderr::~CapturedStderr() {
    if (!memory_)
        return;
    stderr = previous_;
    std::fclose(memory_);
    std::free(data_);
}

QByteArray CapturedStderr::text() const {
    if (!memory_)
        return {};
    std::fflush(memory_);
    return QByteArray(data_, qsizetype(size_));
}

} // namespace rtl
