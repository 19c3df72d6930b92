#pragma once
// Windows drive paths ("C:\Quelta\nm\Plantilla.xls") on this machine: each
// drive letter stands for a folder, as compatibility layers map drives.

#include <QChar>
#include <QString>

#include <map>

namespace spreadsheet {

class DriveMap {
public:
    /// The folder of a drive letter (either case): the one set with setRoot,
    /// else the environment variable QTI_DRIVE_<LETTER> (QTI_DRIVE_C for C:)
    /// when set and not empty, else <generic data folder>/qti/drive_<letter>,
    /// that is ~/.local/share/qti/drive_c for C: by default. The folder need
    /// not exist.
    QString root(QChar letter) const;
    void setRoot(QChar letter, const QString& folder);

    /// The local form of a path, by text alone. "X:\a\b" and "X:/a/b" become
    /// root(X) + "/a/b"; a drive-relative "X:a" is taken from the drive's root.
    /// As on a drive, "." is dropped and ".." goes one folder up but never
    /// above the root; repeated separators count as one. A path without a
    /// drive letter is returned unchanged: it already is a local path.
    QString toLocalPath(const QString& path) const;

    /// toLocalPath, then matched against the disk as Windows would: each
    /// component below the root that does not exist with its exact letter case
    /// is replaced by the first entry (in name order) of its folder that
    /// matches without regard to case. A component with no match is kept as
    /// written, so the result names where the file was looked for.
    QString resolve(const QString& path) const;

private:
    std::map<char16_t, QString> roots_; // upper-case letters
};

} // namespace spreadsheet
