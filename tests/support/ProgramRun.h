#pragma once
// A program run to its end, as the tests of the host and the end-to-end
// tests start it: its exit status and what it wrote.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ProgramOutcome {
    int exitCode = -1; // -1 when the program did not exit normally
    QString out, err;
};

/// Waits for the started `process` to end; one still running after
/// `timeoutMs` is killed and reported as "timed out" in `err`.
inline ProgramOutcome finish(QProcess& process, int timeoutMs = 120000) {
    ProgramOutcome r;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err += QString::fromUtf8(process.readAllStandardError());
    return r;
}

/// Runs `program` with `args` to its end (see finish).
inline ProgramOutcome run(const QString& program, const QStringList& args, int timeoutMs = 120000) {
    QProcess process;
    process.start(program, args);
    return finish(process, timeoutMs);
}

} // namespace testsupport
