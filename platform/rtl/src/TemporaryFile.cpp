#include "rtl/TemporaryFile.h"

#include "rtl/Exceptions.h"
#include "rtl/FileErrors.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace rtl {

namespace {

// The temporary files of the process, where a signal handler can reach them:
// fixed slots of C paths, each published by an atomic state. Only the handler
// reads them without the lock; it touches nothing but these.
enum SlotState : int { kFree, kTaken, kLive };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kSignalCount = std::size(kSignals);

std::array<Slot, 32> gSlots;
std::atomic<unsigned> gInterruptions{0};
struct sigaction gPrevious[kSignalCount];
std::atomic<bool> gInstalled{false};
std::mutex gMutex; // registration, installation; never taken by the handler
int gLive = 0;

void onTermination(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    for (Slot& slot : gSlots) {
        if (slot.state.load() == kLive)
            ::unlink(slot.path);
    }
    gInterruptions.fetch_add(1);
    std::size_t i = 0;
    while (i + 1 < kSignalCount && kSignals[i] != signal)
        ++i;
    const struct sigaction& previous = gPrevious[i];
    if (previous.sa_flags & SA_SIGINFO) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler == SIG_DFL) {
        // Delivered again once this handler returns, with the default
        // action: the process ends as it would have without us.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    } else if (previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
    }
    errno = savedErrno;
}

// Called with gMutex held.
void install() {
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        struct sigaction current {};
        ::sigaction(kSignals[i], nullptr, &current);
        gPrevious[i] = current;
        // A signal the process ignores stays ignored.
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction ours {};
        ours.sa_sigaction = onTermination;
        sigemptyset(&ours.sa_mask);
        for (int s : kSignals)
            sigaddset(&ours.sa_mask, s);
        ours.sa_flags = SA_SIGINFO | SA_RESTART;
        ::sigaction(kSignals[i], &ours, nullptr);
    }
    gInstalled = true;
}

// Called with gMutex held. A handler installed after ours stays.
void uninstall() {
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        struct sigaction current {};
        ::sigaction(kSignals[i], nullptr, &current);
        if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == onTermination)
            ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    }
    gInstalled = false;
}

[[noreturn]] void fail(int errnum) {
    throw Exception(FileErrorReason(errnum));
}

// The process's umask, read without changing it: setting it for a moment to
// learn it would give a file another thread creates meanwhile the wrong
// permissions.
mode_t currentUmask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mode_t(mask);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The permissions the file published as `target` gets: those of the file it
// replaces, or those a file the program created there itself would get.
mode_t publishedMode(const QByteArray& target) {
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0)
        return existing.st_mode & 0777;
    return 0666 & ~currentUmask();
}

} // namespace

TemporaryFile::TemporaryFile(const QString& folder, const QString& pattern) {
    const QByteArray name = QFile::encodeName(QDir(folder).filePath(pattern));
    if (name.size() >= PATH_MAX)
        fail(ENAMETOOLONG);
    const qsizetype unique = name.lastIndexOf("XXXXXX");
    if (unique < 0)
        fail(EINVAL);
    const int suffix = int(name.size() - unique - 6);
    {
        const std::lock_guard lock(gMutex);
        for (std::size_t i = 0; i < gSlots.size(); ++i) {
            int expected = kFree;
            if (gSlots[i].state.compare_exchange_strong(expected, kTaken)) {
                slot_ = int(i);
                break;
            }
        }
        if (slot_ >= 0 && gLive++ == 0 && !gInstalled)
            install();
    }
    // More temporaries at once than slots: this one goes unguarded.
    char local[PATH_MAX];
    char* buffer = slot_ >= 0 ? gSlots[std::size_t(slot_)].path : local;
    std::memcpy(buffer, name.constData(), std::size_t(name.size()) + 1);
    interruptionsBefore_ = gInterruptions.load();
    // Published before the file exists: mkostemps writes the name into the
    // slot before it creates the file, so a signal at any point after the
    // creation finds it (one before finds no file there yet).
    if (slot_ >= 0)
        gSlots[std::size_t(slot_)].state = kLive;
    fd_ = ::mkostemps(buffer, suffix, O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        release();
        fail(error);
    }
    path_ = QFile::decodeName(buffer);
}

TemporaryFile::~TemporaryFile() {
    if (!done_ && !path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData());
    release();
}

void TemporaryFile::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (slot_ < 0)
        return;
    const std::lock_guard lock(gMutex);
    gSlots[std::size_t(slot_)].state = kFree;
    slot_ = -1;
    if (--gLive == 0 && gInstalled)
        uninstall();
}

void TemporaryFile::write(QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail(written < 0 ? errno : ENOSPC);
        data += written;
        left -= written;
    }
}

bool TemporaryFile::interrupted() const {
    return gInterruptions.load() != interruptionsBefore_;
}

void TemporaryFile::commit(const QString& target) {
    const QByteArray from = QFile::encodeName(path_);
    const QByteArray to = QFile::encodeName(target);
    // Made for the owner alone; published, it is the user's file like any other.
    if (::fchmod(fd_, publishedMode(to)) != 0)
        fail(errno);
    const int fd = std::exchange(fd_, -1);
    // A full disk on some file systems shows only when the file is closed.
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
    if (interrupted())
        throw Exception(QStringLiteral("la escritura se interrumpió por una señal de terminación"));
    if (std::rename(from.constData(), to.constData()) != 0)
        fail(errno);
    done_ = true;
    release();
}

} // namespace rtl
