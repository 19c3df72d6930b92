#include "spreadsheet/DriveMap.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using spreadsheet::DriveMap;

TEST(DriveMap, MapsDrivePathsOntoTheDriveFolder) {
    DriveMap drives;
    drives.setRoot(u'C', QStringLiteral("/r/c"));
    drives.setRoot(u'd', QStringLiteral("/r/d/")); // a trailing slash is not doubled
    struct Case {
        const char* path;
        const char* local;
    } cases[] = {
        {"C:\\Quelta\\Pirk\\nm\\wrk\\QPlanillaAnualizada.xls",
         "/r/c/Quelta/Pirk/nm/wrk/QPlanillaAnualizada.xls"},
        // Drive letters in either case, forward slashes as well.
        {"c:/Quelta/t.xls", "/r/c/Quelta/t.xls"},
        {"D:\\x\\t.xls", "/r/d/x/t.xls"},
        // Repeated separators and "." are no components.
        {"C:\\a\\\\b\\.\\t.xls", "/r/c/a/b/t.xls"},
        // ".." never climbs above the drive's root, as on Windows.
        {"C:\\a\\..\\..\\..\\etc\\passwd", "/r/c/etc/passwd"},
        {"C:", "/r/c"},
        {"C:\\", "/r/c"},
        // A drive-relative path starts at the root: there is no current folder.
        {"C:wrk\\t.xls", "/r/c/wrk/t.xls"},
        // Paths without a drive are local already, backslashes included.
        {"/home/u/t.xls", "/home/u/t.xls"},
        {"t.xls", "t.xls"},
        {"\\\\server\\share\\t.xls", "\\\\server\\share\\t.xls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(drives.toLocalPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.local));
    }
}

TEST(DriveMap, RootComesFromSetRootThenTheEnvironmentThenTheDataFolder) {
    const QByteArray saved = qgetenv("QTI_DRIVE_E");
    DriveMap drives;
    qunsetenv("QTI_DRIVE_E");
    EXPECT_TRUE(drives.root(u'e').endsWith(QStringLiteral("/qti/drive_e")))
        << drives.root(u'e').toStdString();
    qputenv("QTI_DRIVE_E", "/env/e");
    EXPECT_EQ(drives.root(u'e'), QStringLiteral("/env/e"));
    EXPECT_EQ(drives.toLocalPath(QStringLiteral("E:\\t.xls")), QStringLiteral("/env/e/t.xls"));
    drives.setRoot(u'E', QStringLiteral("/set/e"));
    EXPECT_EQ(drives.root(u'e'), QStringLiteral("/set/e"));
    if (saved.isNull())
        qunsetenv("QTI_DRIVE_E");
    else
        qputenv("QTI_DRIVE_E", saved);
}

TEST(DriveMap, ResolveMatchesEachComponentWithoutRegardToCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Quelta/Pirk/nm/wrk")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Quelta/Pirk/NM")));
    const QString file = root + QStringLiteral("/Quelta/Pirk/nm/wrk/QPlanillaAnualizada.xls");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    DriveMap drives;
    drives.setRoot(u'C', root);

    EXPECT_EQ(drives.resolve(QStringLiteral("C:\\QUELTA\\pirk\\nm\\WRK\\qplanillaanualizada.XLS")),
              file);
    // An exact match wins over a folder that differs only in case.
    EXPECT_EQ(drives.resolve(QStringLiteral("C:\\Quelta\\Pirk\\NM")),
              root + QStringLiteral("/Quelta/Pirk/NM"));
    // What does not exist in any case is kept as written, below what does.
    EXPECT_EQ(drives.resolve(QStringLiteral("C:\\quelta\\Falta\\t.xls")),
              root + QStringLiteral("/Quelta/Falta/t.xls"));
}
