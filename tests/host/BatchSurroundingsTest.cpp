// The batch in hostile surroundings: export targets it must refuse, signals
// in the middle of an export, databases that are none, values that are not
// what their columns hold.
#include "ExitStatus.h"
#include "ProgramRun.h"
#include "WriteFailures.h"
#include "appserver/Sqlite.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using testsupport::contentsOf;
using testsupport::filesIn;
using testsupport::finish;
using Outcome = testsupport::ProgramOutcome;

const QString host = QString::fromUtf8(QTI_HOST_PATH);

QStringList batch(const QString& alias, const QStringList& more) {
    return QStringList{u"--alias"_s, alias,           u"--company"_s, u"1"_s,         u"--batch"_s,
                       u"--from"_s,  u"2024-01-01"_s, u"--to"_s,      u"2024-03-31"_s} +
           more;
}

Outcome run(const QStringList& args) {
    return testsupport::run(host, args);
}

// A copy of the demo database in `folder`, changed by `sql` when given.
QString demoCopy(const QString& folder, const QString& name, const QByteArray& sql = {}) {
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(QFile::copy(QString::fromUtf8(QTI_DEMO_DB), path));
    if (!sql.isEmpty()) {
        appserver::sqlite::Database db(path, appserver::sqlite::Database::Mode::ReadWriteCreate);
        db.exec(sql);
    }
    return path;
}

} // namespace

TEST(BatchSurroundings, ExportTargetsThatMustNotBeWrittenAreRefusedWithStatusThree) {
    // A folder made the batch wait forever on the export's file dialog, and
    // "--alias x.pdf --export x.pdf" replaced the database with the report.
    QTemporaryDir dir;
    const QString database = demoCopy(dir.path(), u"nomina.pdf"_s);
    const QByteArray databaseBytes = contentsOf(database);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"carpeta.pdf"_s));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"carpeta.xlsx"_s));
    struct Case {
        const char* why;
        QString target;
        QString reason;
    };
    const Case cases[] = {
        {"a folder (PDF)", dir.filePath(u"carpeta.pdf"_s),
         u"es una carpeta. Indique el nombre de un archivo dentro de ella."_s},
        {"a folder (XLSX)", dir.filePath(u"carpeta.xlsx"_s),
         u"es una carpeta. Indique el nombre de un archivo dentro de ella."_s},
        {"the database", database,
         u"es un archivo de la base de datos que usa el reporte. Elija otro nombre de archivo."_s},
        {"a missing folder", dir.filePath(u"no-hay/reporte.pdf"_s),
         u"no existe la carpeta \"%1\". Elija una carpeta existente."_s.arg(
             dir.filePath(u"no-hay"_s))},
    };
    const QStringList before = filesIn(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome r = run(batch(database, {u"--export"_s, c.target}));
        EXPECT_EQ(r.exitCode, int(ExitStatus::ReportFailed)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(
            u"qti-host: No se puede escribir el archivo \"%1\": %2"_s.arg(c.target, c.reason)))
            << r.err.toStdString();
        EXPECT_EQ(filesIn(dir.path()), before) << "nothing written";
        EXPECT_TRUE(filesIn(dir.filePath(u"carpeta.pdf"_s)).isEmpty());
    }
    EXPECT_EQ(contentsOf(database), databaseBytes);
}

namespace {

// Waits until a file whose name starts with `prefix` is created in `folder`
// (an export's temporary file); false when the program ends first.
class CreationWatch {
public:
    explicit CreationWatch(const QString& folder) {
        fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE);
    }
    ~CreationWatch() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool valid() const { return fd_ >= 0; }
    bool waitFor(const QByteArray& prefix, const QProcess& process) {
        alignas(inotify_event) char buffer[4096];
        while (process.state() != QProcess::NotRunning) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue; // a check of the program, not a measure of time
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && QByteArray(event->name).startsWith(prefix))
                    return true;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return false;
    }

private:
    int fd_ = -1;
};

} // namespace

TEST(BatchSurroundings, ASignalDuringAnExportEndsTheBatchAndLeavesNoTemporary) {
    // SIGTERM left the hidden ".reporte.pdf.XXXXXX" beside the target, and
    // SIGINT was ignored when the batch ran as a script's background job
    // (which starts with SIGINT ignored).
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        QTemporaryDir dir;
        const QString target = dir.filePath(u"reporte.pdf"_s);
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        CreationWatch watch(dir.path());
        ASSERT_TRUE(watch.valid());
        bool stoppedInTheExport = false;
        // The process is stopped as soon as the temporary appears; an attempt
        // in which the export ended before that is run again.
        for (int attempt = 0; attempt < 5 && !stoppedInTheExport; ++attempt) {
            QProcess process;
            process.setChildProcessModifier([] { ::signal(SIGINT, SIG_IGN); });
            process.start(host, batch(QString::fromUtf8(QTI_DEMO_DB),
                                      {u"--to"_s, u"2024-12-31"_s, u"--export"_s, target}));
            ASSERT_TRUE(process.waitForStarted());
            const bool created = watch.waitFor(".reporte.pdf.", process);
            ::kill(pid_t(process.processId()), SIGSTOP);
            bool temporary = false;
            for (const QString& name : filesIn(dir.path()))
                temporary = temporary || name.startsWith(u".reporte.pdf."_s);
            stoppedInTheExport = created && temporary && contentsOf(target) == "earlier";
            if (stoppedInTheExport)
                ::kill(pid_t(process.processId()), signal);
            ::kill(pid_t(process.processId()), SIGCONT);
            const Outcome r = finish(process);
            if (!stoppedInTheExport) {
                QFile::remove(target);
                QFile f(target);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("earlier");
                continue;
            }
            EXPECT_NE(r.exitCode, int(ExitStatus::Done)) << r.err.toStdString();
            EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << "ended by the signal";
            EXPECT_FALSE(r.out.contains(target)) << "the export did not finish";
        }
        ASSERT_TRUE(stoppedInTheExport) << "the export never stayed long enough to be stopped";
        EXPECT_EQ(filesIn(dir.path()), QStringList{u"reporte.pdf"_s});
        EXPECT_EQ(contentsOf(target), "earlier");
    }
}

TEST(BatchSurroundings, MessagesSayInSpanishWhatWentWrongAndWhatToDo) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(u"vacia.sqlite"_s);
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString notPayroll = u"no es una base de datos de nómina"_s;
    const QString fifo = dir.filePath(u"tuberia.sqlite"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString text = demoCopy(
        dir.path(), u"texto.sqlite"_s,
        "UPDATE NM_PRENO SET VAL_ACUM = 'abc' WHERE rowid = (SELECT min(rowid) FROM NM_PRENO "
        "WHERE COD_EMPR = 1 AND FEC_ACUM >= '2024-01-01' AND FEC_ACUM < '2024-04-01')");
    struct Case {
        const char* why;
        QStringList args;
        ExitStatus status;
        QString message;
    };
    const Case cases[] = {
        // "no such table: GN_EMPRE" for each of these three.
        {"an empty file", batch(empty, {}), ExitStatus::Failed, notPayroll},
        {"/dev/null", batch(u"/dev/null"_s, {}), ExitStatus::Failed, notPayroll},
        {"an empty alias", batch(QString(), {}), ExitStatus::Failed,
         u"el alias de la conexión está vacío"_s},
        // The open waited forever.
        {"a pipe", batch(fifo, {}), ExitStatus::Failed, notPayroll},
        // "'abc' is not a valid value for field 'val_acum' of type ftFloat".
        {"a text in an amount column", batch(text, {}), ExitStatus::InputRefused,
         u"La base de datos tiene en la columna VAL_ACUM el valor 'abc', que no es un número. "
         "Corrija ese dato en la base de datos"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, int(c.status)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(u"no such table"_s));
    }
}

TEST(BatchSurroundings, APeriodEndingInDecember9999IsReported) {
    // It failed with "Invalid argument to date encode".
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"reporte.pdf"_s);
    const Outcome r = run({u"--alias"_s, QString::fromUtf8(QTI_DEMO_DB), u"--company"_s, u"1"_s,
                           u"--batch"_s, u"--from"_s, u"9999-06-01"_s, u"--to"_s, u"9999-12-31"_s,
                           u"--grouping"_s, u"1"_s, u"--export"_s, pdf});
    EXPECT_EQ(r.exitCode, int(ExitStatus::Done)) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(pdf)) << r.out.toStdString();
    EXPECT_TRUE(contentsOf(pdf).startsWith("%PDF-"));
}
