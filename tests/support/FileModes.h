#pragma once
// The permissions files get, for tests of what a writer gives a new file.

#include <sys/stat.h>

#include <QFile>
#include <QString>

namespace testsupport {

/// While it lives, the process's umask is `mask`.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask)
        : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

/// The permission bits of `path` (0644 ...); -1 when it does not exist.
inline int permissionBits(const QString& path) {
    struct stat s {};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        return -1;
    return int(s.st_mode & 0777);
}

/// The umasks a test goes through, with the mode a new file then gets: the
/// usual one, a private one, a group's.
struct UmaskCase {
    mode_t umask;
    int mode;
};
inline constexpr UmaskCase kUmaskCases[] = {{022, 0644}, {077, 0600}, {002, 0664}};

} // namespace testsupport
