#pragma once
// C libraries that print their own diagnostics on standard error beside the
// error codes they return: the codes become the program's messages, the
// printed lines must not reach the user as well.

#include <QByteArray>

#include <cstdio>

namespace rtl {

/// While it lives, what is written through the C library's `stderr` stream
/// goes to memory instead (text other code of the process prints through that
/// stream meanwhile too; writes straight to descriptor 2 are not caught).
/// Objects nest on one thread; use it on one thread at a time.
class CapturedStderr {
public:
    CapturedStderr();
    /// Puts the stream back; what was caught is dropped.
    ~CapturedStderr();
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    /// What was caught so far.
    QByteArray text() const;

private:
    std::FILE* previous_ = nullptr;
    std::FILE* memory_ = nullptr;
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace rtl
