/*
 * Translates paths with a Windows drive letter into local paths and returns paths without one
 * unchanged. toLocalPath works on the text alone, below a root folder chosen per drive. resolve
 * starts from that result and, when nothing exists there, walks the components again and matches
 * them against the disk without regard to letter case.
 */
#include "spreadsheet/DriveMap.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace spreadsheet {
namespace {

bool isDriveLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// "C:" alone is enough. "C:a" is later treated like "C:\a", because components are counted from
// the root and no current folder per drive is kept.
bool hasDrive(const QString& path) {
    return path.size() >= 2 && isDriveLetter(path[0]) && path[1] == u':';
}

// The components below the drive's root, with "." and ".." applied the way
// Windows applies them: ".." at the root stays at the root.
QStringList componentsBelowRoot(QStringView rest) {
    // For "\a\.\b\..\c" the list grows to a, b, loses b at "..", and ends as a, c.
    QStringList out;
    QString part;
    const auto take = [&] {
        if (part == u"..") {
            if (!out.isEmpty())
                out.removeLast();
        } else if (!part.isEmpty() && part != u".") {
            out << part;
        }
        part.clear();
    };
    for (QChar c : rest) {
        if (c == u'\\' || c == u'/')
            take();
        else
            part += c;
    }
    // The last component has no separator after it and is taken here; after a trailing separator
    // part is empty and nothing is added.
    take();
    return out;
}

QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The entry of folder named like name in another letter case, first in name
// order; empty when there is none.
QString caseInsensitiveEntry(const QString& folder, const QString& name) {
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const auto& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

} // namespace

QString DriveMap::root(QChar letter) const {
    const QChar upper = letter.toUpper();
    // A root set explicitly wins even when it is empty, whereas an empty environment variable
    // counts as not set.
    if (const auto it = roots_.find(upper.unicode()); it != roots_.end())
        return it->second;
    const QByteArray var = "QTI_DRIVE_" + QString(upper).toLatin1();
    const QString fromEnv = qEnvironmentVariable(var.constData());
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/qti/drive_") + upper.toLower();
}

void DriveMap::setRoot(QChar letter, const QString& folder) {
    roots_[letter.toUpper().unicode()] = folder;
}

QString DriveMap::toLocalPath(const QString& path) const {
    if (!hasDrive(path))
        return path;
    QString local = root(path[0]);
    // Stops at one character so that the root "/" survives; "/mnt/c//" becomes "/mnt/c".
    while (local.size() > 1 && local.endsWith(u'/'))
        local.chop(1);
    for (const auto& part : componentsBelowRoot(QStringView(path).mid(2)))
        local = joined(local, part);
    return local;
}

QString DriveMap::resolve(const QString& path) const {
    const QString local = toLocalPath(path);
    if (!hasDrive(path) || QFileInfo::exists(local))
        return local;
    // The first two characters are the drive alone, so this yields its root folder without
    // trailing slashes.
    QString current = toLocalPath(path.left(2));
    for (const auto& part : componentsBelowRoot(QStringView(path).mid(2))) {
        const QString exact = joined(current, part);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        // A component without a match is kept as written, so the result may name a file that does
        // not exist and the caller has to test for it. With "docs/a.xls" on disk, "X:\Docs\A.XLS"
        // resolves to that file in two steps.
        const QString other = caseInsensitiveEntry(current, part);
        current = joined(current, other.isEmpty() ? part : other);
    }
    return current;
}

} // namespace spreadsheet
