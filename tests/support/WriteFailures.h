#pragma once
// Writes that fail half-way, for tests of what a writer does then.

#include <sys/resource.h>

#include <QString>
#include <QTemporaryDir>

#include <csignal>

namespace testsupport {

/// While it lives, no file of this process grows past `bytes` (the file-size
/// limit): a write beyond it fails with EFBIG, as a full disk fails with
/// ENOSPC, on any file system and without privileges.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

/// A folder on a file system of `kilobytes` (a tmpfs mounted for the test):
/// a really full disk. Needs the right to mount; available() is false
/// without it, and the test should then skip.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool available() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

/// Writes `path` until its disk is full.
void fillUp(const QString& path);

/// The names in `folder` (hidden ones included), sorted.
QStringList filesIn(const QString& folder);

/// What `path` holds; "(missing)" when it cannot be read.
QByteArray contentsOf(const QString& path);

/// Makes `path` hold `bytes`; fails the test when it cannot be opened.
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace testsupport
