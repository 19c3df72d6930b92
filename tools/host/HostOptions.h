#pragma once
// The command line of qti-host.

#include "ModuleLibrary.h"

#include <QDate>
#include <QStringList>

#include <optional>

/// What the batch mode does in place of a user at the parameter window.
struct BatchOptions {
    QString company;         // --company: picked in the company list; empty: the load's choice
    QDate from;              // --from, ISO date
    QDate to;                // --to, ISO date
    QString source;          // --source: preno, acumu or hacum (default preno)
    int grouping = 0;        // --grouping: 0 to 4, the grouping's position in the window
    QStringList filters;     // --filter FIELD=VALUE, in the order given
    QStringList exportFiles; // --export, repeatable: each a .pdf or .xlsx, absolute; in order
};

struct HostOptions {
    QString library;           // --library, default libCNmVosel.so beside the program
    ConnectionContext context; // all but the password, which never comes from the command line
    bool reportMapped = false; // --report-mapped
    std::optional<BatchOptions> batch;
    bool showHelp = false;
    QString helpText;
};

/// Reads the arguments (the program name first). Throws rtl::Exception with
/// a one-line message for an unknown option, a missing or malformed value,
/// or batch options without --batch.
HostOptions parseHostOptions(const QStringList& arguments, const QString& defaultLibrary,
                             const QString& defaultVersionAndDate);

/// True when the arguments ask for the batch mode (read before the
/// QApplication exists, to choose the offscreen platform).
bool wantsBatch(int argc, char** argv);
