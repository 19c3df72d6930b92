/*
 * Turns the command line into a HostOptions value, or throws an rtl::Exception whose message names
 * the option or argument at fault. The parser first checks the syntax; a help request then ends
 * the work early, and otherwise the connection settings are copied for both modes. Batch options
 * are refused without --batch, and with it each is checked before the batch is stored in the
 * result. A separate scan of the raw arguments tells whether a batch is wanted without needing the
 * parser.
 */
#include "HostOptions.h"

#include "rtl/Exceptions.h"
#include "rtl/MessageValue.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstring>

namespace {

// Being noreturn, it lets the checks below stand without an else: code after a refusal runs only
// with an accepted value.
[[noreturn]] void refuse(const QString& message) {
    throw rtl::Exception(message);
}

// Takes the option's name without dashes. A missing or empty value and an impossible day such as
// 2024-02-30 both give an invalid date and are refused.
QDate isoDate(const QCommandLineParser& parser, const QString& name) {
    const QString text = parser.value(name);
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        refuse(QStringLiteral("--%1: '%2' is not a date written YYYY-MM-DD")
                   .arg(name, rtl::MessageValue(text)));
    return date;
}

} // namespace

// Needs neither a Qt application object nor a successful parse. Only the exact spelling counts,
// and the scan starts at 1 to pass over the program's name.
bool wantsBatch(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--batch") == 0)
            return true;
    }
    return false;
}

// Expects the program's name as the first argument, as the parser skips it. The two defaults serve
// when --library or --version-date is not given.
HostOptions parseHostOptions(const QStringList& arguments, const QString& defaultLibrary,
                             const QString& defaultVersionAndDate) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Loads the report module, embeds its parameter window and unloads it on close.\n"
        "The password comes from the environment variable QTI_PASSWORD or, for a\n"
        "protocol other than sqlite, from a prompt on the terminal.\n"
        "Exit status: 0 done, 1 the module failed, 2 bad options, 3 the report or an\n"
        "export failed, 4 the parameter window refused the batch's input or the query failed."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    // A value name is what makes the parser expect a value after the option. A default is returned
    // by value() but does not make isSet() true; the checks further down rely on that difference.
    const auto valued = [](const char* name, const char* text, const char* valueName,
                           const QString& defaultValue = QString()) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromUtf8(text),
                                  QString::fromLatin1(valueName), defaultValue);
    };
    const QList<QCommandLineOption> options = {
        help,
        valued("library", "The module to load.", "path", defaultLibrary),
        valued("protocol", "Connection protocol: sqlite or postgresql.", "name",
               QStringLiteral("sqlite")),
        valued("alias", "Connection alias: the SQLite file or the PostgreSQL database.", "alias"),
        valued("server", "Application-server (database) host.", "host"),
        valued("user", "User name (default: the login name, as database clients do).", "user"),
        valued("company", "Company code.", "code"),
        valued("extra", "Extra parameters, blank-separated; a double-quoted part is kept whole.",
               "text"),
        valued("version-date", "The host's version and date joined by a semicolon.", "text",
               defaultVersionAndDate),
        QCommandLineOption(QStringLiteral("report-mapped"),
                           QStringLiteral("Prints \"mapped 0x<window id>\" once the window is "
                                          "on screen.")),
        QCommandLineOption(QStringLiteral("batch"),
                           QStringLiteral("Drives the parameter window without a user: "
                                          "company, period, source, grouping, query, "
                                          "report; prints the record count and exports.")),
        valued("from", "Batch: first day of the period (YYYY-MM-DD).", "date"),
        valued("to", "Batch: last day of the period (YYYY-MM-DD).", "date"),
        valued("source", "Batch: preno, acumu or hacum.", "table", QStringLiteral("preno")),
        valued("grouping",
               "Batch: 0 per employee, 1 cost centre, 2 position, 3 position "
               "level, 4 related position.",
               "n", QStringLiteral("0")),
        valued("filter", "Batch: a query condition FIELD=VALUE (repeatable).", "condition"),
        valued("export",
               "Batch: a file to export the previewed report to, PDF or XLSX by its "
               "extension (repeatable).",
               "file"),
    };
    parser.addOptions(options);

    // parse() only reports failure, whereas process() would print the error and end the program
    // itself. An unknown option is refused here even when --help is also given.
    if (!parser.parse(arguments))
        refuse(rtl::TerminalText(parser.errorText()));
    HostOptions result;
    // Comes before the remaining checks, so --help together with --from and no --batch still shows
    // the help.
    if (parser.isSet(help)) {
        result.showHelp = true;
        // Parsed before the application object exists, the parser does not
        // know the program's name.
        result.helpText = parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                    QStringLiteral("qti-host"));
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        refuse(QStringLiteral("unexpected argument '%1'")
                   .arg(rtl::MessageValue(parser.positionalArguments().front())));

    result.library = parser.value(QStringLiteral("library"));
    result.context.protocol = parser.value(QStringLiteral("protocol"));
    result.context.alias = parser.value(QStringLiteral("alias"));
    result.context.server = parser.value(QStringLiteral("server"));
    result.context.user = parser.value(QStringLiteral("user"));
    // Tests whether the option was given, not whether it is empty: an explicit empty --user= is
    // kept. If neither environment variable is set, the user stays empty.
    if (!parser.isSet(QStringLiteral("user"))) {
        result.context.user = qEnvironmentVariable("USER");
        if (result.context.user.isEmpty())
            result.context.user = qEnvironmentVariable("LOGNAME");
    }
    result.context.company = parser.value(QStringLiteral("company"));
    result.context.extra = parser.value(QStringLiteral("extra"));
    result.context.versionAndDate = parser.value(QStringLiteral("version-date"));
    result.reportMapped = parser.isSet(QStringLiteral("report-mapped"));

    // Company is left out because it also belongs to the connection context and is valid without a
    // batch.
    const QStringList batchOnly = {QStringLiteral("from"),   QStringLiteral("to"),
                                   QStringLiteral("source"), QStringLiteral("grouping"),
                                   QStringLiteral("filter"), QStringLiteral("export")};
    if (!parser.isSet(QStringLiteral("batch"))) {
        // Asks isSet() because source and grouping have defaults and would never look empty. With
        // several of them given, the first in the list's order is reported.
        for (const QString& name : batchOnly) {
            if (parser.isSet(name))
                refuse(QStringLiteral("--%1 needs --batch").arg(name));
        }
        return result;
    }

    BatchOptions batch;
    // The period has no default, so both ends must be given; checking here gives a clearer message
    // than the refusal of an empty date.
    for (const char* required : {"from", "to"}) {
        if (!parser.isSet(QString::fromLatin1(required)))
            refuse(QStringLiteral("--batch needs --%1").arg(QString::fromLatin1(required)));
    }
    batch.from = isoDate(parser, QStringLiteral("from"));
    batch.to = isoDate(parser, QStringLiteral("to"));
    // Compared exactly, capitals included. The batch run turns any name other than acumu and hacum
    // into the first source, so a misspelt one has to be stopped here.
    batch.source = parser.value(QStringLiteral("source"));
    if (batch.source != u"preno" && batch.source != u"acumu" && batch.source != u"hacum")
        refuse(QStringLiteral("--source: '%1' is not one of preno, acumu, hacum")
                   .arg(rtl::MessageValue(batch.source)));
    const QString grouping = parser.value(QStringLiteral("grouping"));
    bool isNumber = false;
    // toInt() returns 0 for text such as "abc", and 0 is a valid grouping; only the flag tells the
    // two apart.
    batch.grouping = grouping.toInt(&isNumber);
    if (!isNumber || batch.grouping < 0 || batch.grouping > 4)
        refuse(QStringLiteral("--grouping: '%1' is not a number from 0 to 4")
                   .arg(rtl::MessageValue(grouping)));
    for (const QString& filter : parser.values(QStringLiteral("filter"))) {
        // The first equals sign divides field from value, so A=B=C has the field A. A position of
        // -1 (no sign) or 0 (no field) is refused, as is a field of blanks; an empty value passes.
        // The condition is handed on untrimmed.
        const qsizetype equals = filter.indexOf(u'=');
        if (equals <= 0 || filter.left(equals).trimmed().isEmpty())
            refuse(
                QStringLiteral("--filter: '%1' is not FIELD=VALUE").arg(rtl::MessageValue(filter)));
        batch.filters.append(filter);
    }
    for (const QString& file : parser.values(QStringLiteral("export"))) {
        if (file.isEmpty())
            refuse(QStringLiteral("--export: the file name is empty"));
        // Lower case is for the comparison only: Nomina.PDF is accepted and keeps its spelling.
        // The batch run exports whatever is not pdf as XLSX, so other extensions must not get past
        // this point.
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (suffix != u"pdf" && suffix != u"xlsx")
            refuse(QStringLiteral("--export: '%1' is not a .pdf or .xlsx file")
                       .arg(rtl::MessageValue(file)));
        // Resolved against the current directory now, so a later change of directory does not move
        // the export. The order given is the order of export.
        batch.exportFiles.append(QFileInfo(file).absoluteFilePath());
    }
    // Still plain text: the batch run looks it up as a number in the window's list, and an empty
    // one leaves the window's own choice.
    batch.company = result.context.company;
    result.batch = batch;
    return result;
}
