#include "BareStatement.h"

#include "data/ParamParser.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

using namespace Qt::StringLiterals;

// A parameter's value as a literal of either program: dates as the text the
// application server binds, text quoted.
QString literal(const data::TParam& p) {
    if (p.Value().isEmptyOrNull())
        return u"NULL"_s;
    if (data::isDateTimeType(p.DataType()))
        return u'\'' + rtl::FormatDateTime(u"yyyy-mm-dd hh:nn:ss"_s, p.AsDateTime()) + u'\'';
    if (p.Value().isString()) {
        QString text = p.AsString();
        return u'\'' + text.replace(u'\'', u"''"_s) + u'\'';
    }
    return p.AsString();
}

// Seconds the program takes to read the script and end; exits the benchmark
// when it fails.
double run(const QString& program, const QStringList& arguments, const QString& script) {
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.write(script.toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        std::exit(1);
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

double runWithSqlite3(const QString& database, const data::SClientDataSet& statement) {
    QString script = u".output /dev/null\n"_s;
    for (int i = 0; i < statement.Params().Count(); ++i) {
        const data::TParam& p = statement.Params()[i];
        script += u".parameter set :"_s + p.Name() + u' ' + literal(p) + u'\n';
    }
    script += statement.CommandText() + u";\n"_s;
    return run(u"sqlite3"_s, {u"-readonly"_s, database}, script);
}

double runWithPsql(const QString& conninfo, const data::SClientDataSet& statement) {
    // Each name becomes one positional parameter, in order of first
    // occurrence, as the application server sends it.
    QStringList names;
    for (const auto& occurrence : data::findParams(statement.CommandText())) {
        if (!names.contains(occurrence.name, Qt::CaseInsensitive))
            names << occurrence.name;
    }
    const QString text = data::replaceParams(statement.CommandText(), names, [](int index) {
        return u"$"_s + QString::number(index + 1);
    });
    QStringList values;
    for (const QString& name : names)
        values << literal(*statement.Params().FindParam(name));
    const QString script = u"\\o /dev/null\nPREPARE qti_bench AS "_s + text +
                           u";\nEXECUTE qti_bench("_s + values.join(u", "_s) + u");\n"_s;
    return run(u"psql"_s,
               {u"-X"_s, u"-q"_s, u"-A"_s, u"-t"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-d"_s,
                conninfo, u"-f"_s, u"-"_s},
               script);
}

} // namespace bench
