/*
 * Takes the password from the environment or from a line typed at the terminal. readPassword
 * prompts only when the variable is unset and the protocol is not sqlite; the SilentTerminal it
 * then holds restores the echo on every way out.
 */
#include "Password.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>

#include <string>

namespace {

// The terminal, opened for the prompt; echo off while it is held.
class SilentTerminal {
public:
    SilentTerminal()
        : fd_(::open("/dev/tty", O_RDWR | O_CLOEXEC)) {
        // restore_ becomes true only when the settings were read and changed, so the destructor
        // never writes back settings it does not have. TCSAFLUSH also discards input typed before
        // the prompt.
        if (fd_ >= 0 && ::tcgetattr(fd_, &saved_) == 0) {
            termios silent = saved_;
            silent.c_lflag &= ~tcflag_t(ECHO);
            restore_ = ::tcsetattr(fd_, TCSAFLUSH, &silent) == 0;
        }
    }
    ~SilentTerminal() {
        if (restore_)
            ::tcsetattr(fd_, TCSAFLUSH, &saved_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    SilentTerminal(const SilentTerminal&) = delete;
    SilentTerminal& operator=(const SilentTerminal&) = delete;

    bool usable() const { return fd_ >= 0; }
    void write(const QByteArray& text) const {
        [[maybe_unused]] const auto written = ::write(fd_, text.constData(), size_t(text.size()));
    }
    std::string readLine() const {
        std::string line;
        char c = 0;
        // End of input or a read error ends the line too, and what was read so far is returned.
        while (::read(fd_, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }

private:
    int fd_;
    termios saved_{};
    bool restore_ = false;
};

} // namespace

QString readPassword(const ConnectionContext& context) {
    if (qEnvironmentVariableIsSet("QTI_PASSWORD"))
        return qEnvironmentVariable("QTI_PASSWORD");
    if (context.protocol.compare(u"sqlite", Qt::CaseInsensitive) == 0)
        return QString();
    SilentTerminal terminal;
    if (!terminal.usable())
        return QString();
    terminal.write(
        QStringLiteral("Password for %1@%2: ").arg(context.user, context.server).toUtf8());
    std::string line = terminal.readLine();
    // With echo off the user's Enter does not move the cursor, so the line break is written here.
    terminal.write(QByteArrayLiteral("\n"));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}
