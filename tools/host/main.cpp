// qti-host: a minimal host for the report module. It loads the library,
// hands it a connection context, embeds the parameter window and unloads
// the module when the window closes.
#include "BatchRun.h"
#include "CloseOnSignal.h"
#include "ExitStatus.h"
#include "HostOptions.h"
#include "HostWindow.h"
#include "ModuleLibrary.h"
#include "Password.h"
#include "rtl/Exceptions.h"
#include "rtl/MessageValue.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <exception>

namespace {

// The program's folder, known before the QApplication exists.
QString programFolder() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Options first: help and usage errors need no display.
    HostOptions options;
    try {
        options = parseHostOptions(
            arguments, QDir(programFolder()).filePath(QStringLiteral("libCNmVosel.so")),
            QStringLiteral("0.1;") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qti-host: %s (see --help)\n", e.what());
        return int(ExitStatus::BadOptions);
    }
    if (options.showHelp) {
        std::fputs(qPrintable(options.helpText), stdout);
        return int(ExitStatus::Done);
    }
    // The batch mode needs no display; the choice must precede the QApplication.
    if (options.batch && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!hasDisplay()) {
        std::fprintf(stderr, "qti-host: no display; run it under a virtual X server "
                             "(xvfb-run -a qti-host ...) or set QT_QPA_PLATFORM=offscreen\n");
        return int(ExitStatus::Failed);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qti-host"));
    QApplication::setApplicationVersion(QStringLiteral("0.1"));

    try {
        ModuleLibrary module(options.library);
        ConnectionContext context = options.context;
        context.password = readPassword(context);
        const QtiWindowHandle handle = module.load(context);
        context.password.clear();
        QWidget* form = QWidget::find(WId(handle));
        if (!form) {
            module.unload();
            std::fprintf(stderr, "qti-host: the module returned no window (handle %llu)\n",
                         static_cast<unsigned long long>(handle));
            return int(ExitStatus::Failed);
        }
        if (options.batch) {
            // The batch has nothing to save: Ctrl-C or a termination request
            // ends it at once, also when it was started with SIGINT ignored
            // (a script's background job). The module removes the temporary
            // file of an export under way before the process ends.
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            const ExitStatus status = runBatch(*options.batch, form);
            module.unload();
            return int(status);
        }

        HostWindow window(module);
        window.setReportMapped(options.reportMapped);
        window.embed(form);
        CloseOnSignal closer([&window] { window.close(); });
        window.show();
        return QApplication::exec();
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "qti-host: %s\n", qPrintable(rtl::TerminalText(e.message())));
        return int(ExitStatus::Failed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qti-host: %s\n", e.what());
        return int(ExitStatus::Failed);
    }
}
