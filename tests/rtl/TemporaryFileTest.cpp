/*
 * Follows a temporary file from its creation in a folder through its writes to the commit that
 * puts it in the target's place, or to its removal when no commit comes. Most checks look at the
 * disk afterwards: the bytes of the target and the names in the folder. Failures arrive as
 * rtl::Exception, and where the text is checked it is the bare reason. The signal tests set the
 * signal's disposition before the temporary is made, because the temporary reacts to signals
 * according to what it finds.
 */
#include "rtl/TemporaryFile.h"

#include "FileModes.h"
#include "WriteFailures.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>

using namespace Qt::StringLiterals;
using testsupport::contentsOf;
using testsupport::filesIn;
using testsupport::writeFile;

namespace {

// The leading dot hides the file on Unix. The part before the X's stays in path(), which the first
// test relies on.
const QString kPattern = u".a.pdf.XXXXXX"_s;

} // namespace

TEST(TemporaryFile, CommitReplacesTheTargetAndLeavesNothingElse) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"a.pdf"_s);
    // An existing target makes the commit replace a file, not just create one.
    writeFile(target, "old");
    {
        // The block ends the object's life before the folder is checked, so the destructor must
        // leave the committed file alone.
        rtl::TemporaryFile temporary(dir.path(), kPattern);
        EXPECT_TRUE(temporary.path().startsWith(dir.filePath(u".a.pdf."_s)));
        temporary.write("new ");
        temporary.write("bytes");
        temporary.commit(target);
    }
    EXPECT_EQ(contentsOf(target), "new bytes");
    EXPECT_EQ(filesIn(dir.path()), QStringList{u"a.pdf"_s});
}

TEST(TemporaryFile, ANewTargetGetsTheUmasksPermissionsAReplacedOneKeepsItsOwn) {
    // The temporary is made for its owner alone, and a workbook published
    // from it stayed that way while every other file of the user follows
    // the umask.
    for (const testsupport::UmaskCase& c : testsupport::kUmaskCases) {
        SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << c.umask);
        QTemporaryDir dir;
        // Set before any file is made, since the umask takes effect when a file is created.
        const testsupport::ScopedUmask mask(c.umask);
        const QString fresh = dir.filePath(u"nuevo.pdf"_s);
        const QString kept = dir.filePath(u"a.pdf"_s);
        writeFile(kept, "old");
        // Owner read and write plus group read is 0640. Setting permissions outright is not
        // subject to the umask, so one expected value holds for each case.
        ASSERT_TRUE(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup));
        // Both targets go through the same steps; they differ only in whether the file exists at
        // the commit.
        for (const QString& target : {fresh, kept}) {
            rtl::TemporaryFile temporary(dir.path(), kPattern);
            temporary.write("new");
            temporary.commit(target);
        }
        EXPECT_EQ(testsupport::permissionBits(fresh), c.mode);
        EXPECT_EQ(testsupport::permissionBits(kept), 0640);
    }
}

TEST(TemporaryFile, WithoutCommitNothingIsLeftAndTheTargetStays) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"a.pdf"_s);
    writeFile(target, "old");
    {
        rtl::TemporaryFile temporary(dir.path(), kPattern);
        // The object goes out of scope uncommitted, and its destructor has to remove the
        // half-written file.
        temporary.write("half");
    }
    EXPECT_EQ(contentsOf(target), "old");
    EXPECT_EQ(filesIn(dir.path()), QStringList{u"a.pdf"_s});
}

TEST(TemporaryFile, AFolderThatCannotHoldItGivesTheReason) {
    try {
        rtl::TemporaryFile temporary(u"/nonexistent-folder"_s, kPattern);
        // Reached only if the constructor did not throw. FAIL() records the failure and returns;
        // it does not throw into the catch below.
        FAIL() << "made " << temporary.path().toStdString();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), u"la carpeta no existe"_s);
    }
}

TEST(TemporaryFile, AWriteThatFailsHalfWaySaysWhy) {
    // A file-size limit fails the write the way a full disk does, anywhere.
    QTemporaryDir dir;
    rtl::TemporaryFile temporary(dir.path(), kPattern);
    // Declared after the temporary, so the file is created without the limit, and this object is
    // destroyed first.
    const testsupport::FileSizeLimit limit(4096);
    try {
        // The first 4096 bytes are within the limit, so a write that gets only part of its data
        // onto the disk has to count as failed.
        temporary.write(QByteArray(10000, 'x'));
        FAIL() << "the write past the limit succeeded";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), u"el archivo supera el tamaño máximo permitido"_s);
    }
}

TEST(TemporaryFile, AFullDiskSaysTheDiskIsFull) {
    const testsupport::SmallDisk disk(64);
    if (!disk.available())
        GTEST_SKIP() << "mounting a small file system needs privileges";
    rtl::TemporaryFile temporary(disk.path(), kPattern);
    try {
        // Four times the size of the disk, so it cannot fit whatever the file system needs for
        // itself.
        temporary.write(QByteArray(256 * 1024, 'x'));
        FAIL() << "a 256 KiB write fitted on a 64 KiB disk";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), u"el disco está lleno: libere espacio o elija otra carpeta"_s);
    }
}

TEST(TemporaryFile, ATerminationSignalRemovesItAndEndsTheProcess) {
    // Ctrl-C or kill in the middle of an export used to leave the hidden
    // ".a.pdf.XXXXXX" beside the target.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        QTemporaryDir dir;
        const QString target = dir.filePath(u"a.pdf"_s);
        writeFile(target, "old");
        // The statement runs in a child process, as the signal is meant to kill it. SIG_DFL is set
        // first because an ignored signal would be inherited as ignored. A killed process runs no
        // destructors, so the removal must happen on the signal itself. If the child survived, the
        // commit and exit code 0 would fail the checks.
        EXPECT_EXIT(
            {
                std::signal(signal, SIG_DFL);
                rtl::TemporaryFile temporary(dir.path(), kPattern);
                temporary.write("half");
                std::raise(signal);
                temporary.commit(target);
                std::exit(0);
            },
            testing::KilledBySignal(signal), "");
        EXPECT_EQ(filesIn(dir.path()), QStringList{u"a.pdf"_s});
        EXPECT_EQ(contentsOf(target), "old");
    }
}

namespace {
// The type that a signal handler may write to. It counts, so a handler that ran twice would show
// as 2.
volatile std::sig_atomic_t gHandled = 0;
void recordSignal(int) {
    gHandled = gHandled + 1;
}
} // namespace

TEST(TemporaryFile, AHandlerOfTheProgramStillRunsAndTheCommitIsRefused) {
    // A program that handles SIGTERM itself (a window that closes) goes on
    // running: the temporary is gone, its handler ran, and the half-made
    // file never replaces the target.
    QTemporaryDir dir;
    const QString target = dir.filePath(u"a.pdf"_s);
    writeFile(target, "old");
    gHandled = 0;
    // Installed before the temporary exists, so that it is the handler the temporary finds, calls
    // and later puts back.
    const auto previous = std::signal(SIGTERM, recordSignal);
    {
        rtl::TemporaryFile temporary(dir.path(), kPattern);
        temporary.write("half");
        // raise() returns only after the handler has run, so the checks can follow directly.
        std::raise(SIGTERM);
        EXPECT_EQ(gHandled, 1);
        EXPECT_TRUE(temporary.interrupted());
        // The temporary is still in scope here: the signal removed the file, not the destructor.
        EXPECT_EQ(filesIn(dir.path()), QStringList{u"a.pdf"_s});
        EXPECT_THROW(temporary.commit(target), rtl::Exception);
    }
    EXPECT_EQ(contentsOf(target), "old");
    EXPECT_EQ(filesIn(dir.path()), QStringList{u"a.pdf"_s});
    // With no temporary left the program's own handler is in place again.
    EXPECT_EQ(std::signal(SIGTERM, previous), recordSignal);
}

TEST(TemporaryFile, ASignalTheProgramIgnoresStaysIgnored) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"a.pdf"_s);
    // The disposition must be in place before the constructor runs; the ignored signal then
    // neither marks the temporary as interrupted nor blocks its commit.
    const auto previous = std::signal(SIGINT, SIG_IGN);
    {
        rtl::TemporaryFile temporary(dir.path(), kPattern);
        temporary.write("whole");
        std::raise(SIGINT);
        EXPECT_FALSE(temporary.interrupted());
        temporary.commit(target);
    }
    std::signal(SIGINT, previous);
    EXPECT_EQ(contentsOf(target), "whole");
}
