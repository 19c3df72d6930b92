/*
 * Provokes a real write error and passes its number to FileErrorReason, then does the same with a
 * number that gets the general wording.
 */
#include "rtl/FileErrors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

using namespace Qt::StringLiterals;

TEST(FileErrorReason, AFullDiskIsNamedAsSuch) {
    // /dev/full fails every write with ENOSPC, as a full disk does.
    const int fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0)
        GTEST_SKIP() << "no /dev/full";
    errno = 0;
    const ssize_t written = ::write(fd, "x", 1);
    // Saved at once, because the close that follows may change errno.
    const int error = errno;
    ::close(fd);
    ASSERT_LT(written, 0);
    EXPECT_EQ(rtl::FileErrorReason(error),
              u"el disco está lleno: libere espacio o elija otra carpeta"_s);
}

TEST(FileErrorReason, AnErrorWithoutATextOfItsOwnKeepsItsNumber) {
    EXPECT_TRUE(rtl::FileErrorReason(EXDEV).startsWith(u"error del sistema %1 ("_s.arg(EXDEV)));
}
