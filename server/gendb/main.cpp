// qti-gendb: writes the payroll database, the demo by default, larger sizes by
// option, to an SQLite file or a PostgreSQL database.

#include "Generator.h"
#include "rtl/Exceptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// Returns fallback when the option is absent from the command line, since isSet ignores declared
// default values. Text such as "12a", an empty string or a number beyond int throws, which main
// turns into exit status 1. Only the form is checked here, not the range.
int intOption(const QCommandLineParser& parser, const QString& name, int fallback) {
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok)
        throw rtl::Exception(QStringLiteral("La opción --%1 espera un número: \"%2\"")
                                 .arg(name, parser.value(name)));
    return value;
}

} // namespace

// Builds the options from the command line, hands them to the writer of the one destination chosen
// and prints the row counts it returns. Returns 0 on success and 1 on an rtl::Exception, whose
// message goes to stderr.
int main(int argc, char** argv) {
    // Must exist before parser.process, which takes the arguments from it.
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Escribe la base de datos de nómina: la de demostración, o una mayor con las opciones de "
        "tamaño. Los mismos argumentos dan siempre los mismos datos. La contraseña de PostgreSQL "
        "se toma de PGPASSWORD o del archivo de contraseñas, nunca de la línea de órdenes."));
    parser.addHelpOption();
    // The help shows its defaults from the same struct that o starts from below, so the two can't
    // drift apart.
    const gendb::Options defaults;
    parser.addOptions({
        {QStringLiteral("sqlite"), QStringLiteral("Archivo SQLite que se escribe (se reemplaza)."),
         QStringLiteral("archivo")},
        {QStringLiteral("postgresql"),
         QStringLiteral("Cadena de conexión de libpq de la base PostgreSQL que se carga, p. ej. "
                        "\"host=localhost port=5432 dbname=nomina user=nomina\"."),
         QStringLiteral("conexión")},
        {QStringLiteral("replace"),
         QStringLiteral("En PostgreSQL, borra antes las tablas que ya existan.")},
        {QStringLiteral("year"), QStringLiteral("Año de la prenómina y los acumulados."),
         QStringLiteral("año"), QString::number(defaults.year)},
        {QStringLiteral("employees"), QStringLiteral("Empleados por empresa (al menos 8)."),
         QStringLiteral("n"), QString::number(defaults.employees)},
        {QStringLiteral("contracts"),
         QStringLiteral("Contratos por empresa (entre los empleados y el doble; por omisión, "
                        "empleados + 3)."),
         QStringLiteral("n")},
        {QStringLiteral("concepts"), QStringLiteral("Conceptos de nómina por empresa."),
         QStringLiteral("n"), QString::number(defaults.concepts)},
        {QStringLiteral("months"), QStringLiteral("Meses con importes, desde enero."),
         QStringLiteral("n"), QString::number(defaults.months)},
        {QStringLiteral("dates"), QStringLiteral("Fechas de nómina por mes (1 a 4)."),
         QStringLiteral("n"), QString::number(defaults.datesPerMonth)},
        {QStringLiteral("sources"),
         QStringLiteral("Tablas de importes con filas: preno, acumu, hacum, separadas por comas."),
         QStringLiteral("lista"), defaults.sources.join(QLatin1Char(','))},
    });
    // On --help or an unknown option, process prints its text and ends the program itself, so
    // nothing below runs.
    parser.process(app);
    try {
        gendb::Options o;
        o.year = intOption(parser, QStringLiteral("year"), o.year);
        o.employees = intOption(parser, QStringLiteral("employees"), o.employees);
        // This option is declared without a default value; when it is absent, o.contracts keeps
        // what Options gives it.
        o.contracts = intOption(parser, QStringLiteral("contracts"), o.contracts);
        o.concepts = intOption(parser, QStringLiteral("concepts"), o.concepts);
        o.months = intOption(parser, QStringLiteral("months"), o.months);
        o.datesPerMonth = intOption(parser, QStringLiteral("dates"), o.datesPerMonth);
        // Needs no isSet test: without the option, value returns the default list joined above and
        // the split restores it. Empty parts are dropped, so "preno,,hacum" gives two names;
        // spaces aren't trimmed.
        o.sources =
            parser.value(QStringLiteral("sources")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        const bool toSqlite = parser.isSet(QStringLiteral("sqlite"));
        const bool toPostgres = parser.isSet(QStringLiteral("postgresql"));
        // Equal flags mean that both destinations were given or neither; exactly one is required.
        if (toSqlite == toPostgres)
            throw rtl::Exception(
                QStringLiteral("Indique un destino: --sqlite archivo o --postgresql conexión"));
        // The replace flag reaches only the PostgreSQL writer; with --sqlite it has no effect.
        const gendb::Counts counts =
            toSqlite ? gendb::writeSqlite(parser.value(QStringLiteral("sqlite")), o)
                     : gendb::writePostgres(parser.value(QStringLiteral("postgresql")), o,
                                            parser.isSet(QStringLiteral("replace")));
        // Reached only once the writer has returned, so a run that throws there prints no counts.
        // The text still buffered is flushed when out is destroyed on return.
        for (const auto& [table, rows] : counts)
            out << table << QStringLiteral(": ") << rows << QStringLiteral(" filas\n");
        return 0;
    } catch (const rtl::Exception& e) {
        err << QStringLiteral("qti-gendb: ") << e.message() << Qt::endl;
        return 1;
    }
}
