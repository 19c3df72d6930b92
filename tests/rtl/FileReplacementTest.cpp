#include "rtl/FileReplacement.h"

#include "WriteFailures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <csignal>

using namespace Qt::StringLiterals;
using testsupport::contentsOf;
using testsupport::filesIn;

TEST(FileReplacement, TakesTheTargetsPlaceThroughAHiddenTemporaryBesideIt) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"reporte.pdf"_s);
    {
        rtl::FileReplacement file(target);
        EXPECT_EQ(file.target(), target);
        EXPECT_TRUE(file.temporary().path().startsWith(dir.filePath(u".reporte.pdf."_s)))
            << file.temporary().path().toStdString();
        file.temporary().write("whole");
        file.commit();
    }
    EXPECT_EQ(contentsOf(target), "whole");
    EXPECT_EQ(filesIn(dir.path()), QStringList{u"reporte.pdf"_s});

    // Given up before the commit: the target stays and nothing else is left.
    {
        rtl::FileReplacement file(target);
        file.temporary().write("half");
    }
    EXPECT_EQ(contentsOf(target), "whole");
    EXPECT_EQ(filesIn(dir.path()), QStringList{u"reporte.pdf"_s});
}

TEST(FileReplacement, ARefusedTargetKeepsTheRefusalsWordsAFailedWriteGivesTheReasonAlone) {
    // The callers word a failure themselves ("No se pudo escribir ...") but
    // pass a refusal on as it is: the two must not look alike.
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"carpeta"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    try {
        rtl::FileReplacement file(folder);
        FAIL() << "a folder was accepted";
    } catch (const rtl::EFileNotWritten& e) {
        FAIL() << "a refusal came as a failed write: " << e.what();
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.message().startsWith(u"No se puede escribir el archivo \""_s + folder))
            << e.what();
    }

    const QString target = dir.filePath(u"reporte.pdf"_s);
    // A program that handles the signal itself goes on running.
    const auto previous = std::signal(SIGTERM, [](int) {});
    {
        rtl::FileReplacement file(target);
        std::raise(SIGTERM);
        EXPECT_TRUE(file.interrupted());
        try {
            file.commit();
            FAIL() << "committed after a termination signal";
        } catch (const rtl::EFileNotWritten& e) {
            EXPECT_EQ(e.message(), u"la escritura se interrumpió por una señal de terminación"_s);
        }
    }
    std::signal(SIGTERM, previous);
    EXPECT_EQ(filesIn(dir.path()), QStringList{u"carpeta"_s});
}
