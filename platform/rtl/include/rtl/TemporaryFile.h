#pragma once
// Files written whole or not at all: a temporary file in the target's folder,
// renamed onto the target once complete. A temporary file never outlives the
// process: not an exception, and not Ctrl-C or a termination request either.

#include <QByteArrayView>
#include <QString>

namespace rtl {

/// A new, empty file, open for writing, removed when the object goes without
/// commit(). It is removed at once, too, when the process gets SIGINT,
/// SIGTERM or SIGHUP while it exists; the signal then goes on to the handling
/// installed before (the default ends the process, a signal the process
/// ignores is left alone), and commit() refuses afterwards.
class TemporaryFile {
public:
    /// Creates the file in `folder`; `pattern` is its name, whose last
    /// "XXXXXX" become characters that make it unique (".a.pdf.XXXXXX").
    /// Throws rtl::Exception with the reason (FileErrorReason) when it cannot.
    TemporaryFile(const QString& folder, const QString& pattern);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    /// For writers that open the file by name themselves.
    const QString& path() const { return path_; }
    /// Appends `bytes`; throws rtl::Exception with the reason when the
    /// system writes less (a full disk).
    void write(QByteArrayView bytes);
    /// A termination signal arrived while the file existed: it is gone.
    bool interrupted() const;
    /// Closes the file and renames it onto `target`, replacing what was
    /// there. It is made readable and writable by its owner alone; the target
    /// gets the permissions of the file it replaces, or for a new file those
    /// the umask gives (as a file the program created there directly).
    /// Throws rtl::Exception with the reason when the close or the rename
    /// fails, or after a termination signal; the temporary is then removed
    /// and the target left as it was.
    void commit(const QString& target);

private:
    void release();

    QString path_;
    int slot_ = -1;
    int fd_ = -1;
    unsigned interruptionsBefore_ = 0;
    bool done_ = false;
};

} // namespace rtl
