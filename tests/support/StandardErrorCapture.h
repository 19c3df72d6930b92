#pragma once
// What the process writes on its standard error, for tests of what reaches
// the user there.

#include <unistd.h>

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>

namespace testsupport {

/// While it lives, descriptor 2 (and so stderr) goes to a file; text() ends
/// the capture and returns what was written.
class StandardErrorCapture {
public:
    StandardErrorCapture() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        if (file_.open())
            ::dup2(file_.handle(), 2);
    }
    ~StandardErrorCapture() { restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    QByteArray text() {
        restore();
        file_.seek(0);
        return file_.readAll();
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }

    QTemporaryFile file_;
    int saved_ = -1;
};

} // namespace testsupport
