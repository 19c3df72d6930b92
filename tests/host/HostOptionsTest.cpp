/*
 * Feeds argument lists to the host's option parser and compares the connection context, the batch
 * settings and the refusal messages that come back. The parsing tests share one helper, which
 * supplies the program name and the default library path and version text. A refusal arrives as an
 * rtl::Exception whose text is compared whole. The last test covers the password, which comes from
 * the process environment, so it sets and clears that variable itself.
 */
#include "HostOptions.h"

#include "Password.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// The first list entry stands for the program name, as in argv. The two texts handed over after
// the list are the fallbacks for --library and --version-date.
HostOptions parse(std::initializer_list<const char*> args) {
    QStringList list{u"qti-host"_s};
    for (const char* a : args)
        list.append(QString::fromUtf8(a));
    return parseHostOptions(list, u"/opt/bin/libCNmVosel.so"_s, u"0.1;01/02/2024"_s);
}

} // namespace

TEST(HostOptions, ConnectionContextAndDefaults) {
    const HostOptions defaults = parse({});
    EXPECT_EQ(defaults.library, u"/opt/bin/libCNmVosel.so"_s);
    EXPECT_EQ(defaults.context.protocol, u"sqlite"_s);
    EXPECT_EQ(defaults.context.versionAndDate, u"0.1;01/02/2024"_s);
    // Without --batch the optional stays empty, so it must be tested before a batch field is read.
    EXPECT_FALSE(defaults.batch.has_value());

    const HostOptions o = parse({"--protocol", "postgresql", "--alias", "nomina", "--server", "db",
                                 "--user", "ana", "--company", "7", "--extra", "a=1 \"AND b = 2\"",
                                 "--version-date", "2.0;03/03/2024"});
    EXPECT_EQ(o.context.protocol, u"postgresql"_s);
    EXPECT_EQ(o.context.alias, u"nomina"_s);
    EXPECT_EQ(o.context.server, u"db"_s);
    EXPECT_EQ(o.context.user, u"ana"_s);
    EXPECT_EQ(o.context.company, u"7"_s);
    // Blanks and quotes inside the one argument arrive verbatim; splitting them is the module's
    // work.
    EXPECT_EQ(o.context.extra, u"a=1 \"AND b = 2\""_s);
    EXPECT_EQ(o.context.versionAndDate, u"2.0;03/03/2024"_s);
    EXPECT_TRUE(o.context.password.isEmpty());
}

TEST(HostOptions, BatchOptions) {
    const HostOptions o =
        parse({"--batch", "--from", "2024-01-01", "--to", "2024-06-30", "--source", "hacum",
               "--grouping", "4", "--filter", "COD_EMPL=5", "--filter", "TIP_CONC=I", "--export",
               "r.pdf", "--export", "/tmp/r.XLSX", "--company", "3"});
    // Fatal on purpose: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(o.batch.has_value());
    EXPECT_EQ(o.batch->from, QDate(2024, 1, 1));
    EXPECT_EQ(o.batch->to, QDate(2024, 6, 30));
    EXPECT_EQ(o.batch->source, u"hacum"_s);
    EXPECT_EQ(o.batch->grouping, 4);
    EXPECT_EQ(o.batch->filters, QStringList({u"COD_EMPL=5"_s, u"TIP_CONC=I"_s}));
    // The relative r.pdf becomes absolute, while /tmp/r.XLSX is already absolute and keeps its
    // upper-case ending.
    EXPECT_EQ(o.batch->exportFiles,
              QStringList({QFileInfo(u"r.pdf"_s).absoluteFilePath(), u"/tmp/r.XLSX"_s}))
        << "each export in the order given, from the folder the host runs in";
    EXPECT_EQ(o.batch->company, u"3"_s);
}

TEST(HostOptions, RefusesWhatItCannotUse) {
    struct Case {
        // The array behind each braced list lives as long as cases does, because aggregate
        // initialization extends it as it would for a bound reference.
        std::initializer_list<const char*> args;
        const char* message;
    };
    // The later rows keep the required options valid and spoil one value, so the message can come
    // from one rule only. 2024-02-30, for instance, has the right shape but names no real day.
    const Case cases[] = {
        {{"--password", "x"}, "Unknown option 'password'."}, // never on the command line
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--from", "2024-01-01"}, "--from needs --batch"},
        {{"--batch", "--to", "2024-01-01", "--export", "f"}, "--batch needs --from"},
        {{"--batch", "--from", "2024-01-01", "--to", "2024-01-31", "--export", ""},
         "--export: the file name is empty"},
        {{"--batch", "--from", "01/02/2024", "--to", "2024-01-31", "--export", "f"},
         "--from: '01/02/2024' is not a date written YYYY-MM-DD"},
        {{"--batch", "--from", "2024-01-01", "--to", "2024-02-30", "--export", "f"},
         "--to: '2024-02-30' is not a date written YYYY-MM-DD"},
        {{"--batch", "--from", "2024-01-01", "--to", "2024-01-31", "--export", "f", "--source",
          "nm_preno"},
         "--source: 'nm_preno' is not one of preno, acumu, hacum"},
        {{"--batch", "--from", "2024-01-01", "--to", "2024-01-31", "--export", "f", "--grouping",
          "5"},
         "--grouping: '5' is not a number from 0 to 4"},
        {{"--batch", "--from", "2024-01-01", "--to", "2024-01-31", "--export", "f", "--filter",
          "=5"},
         "--filter: '=5' is not FIELD=VALUE"},
        {{"--batch", "--from", "2024-01-01", "--to", "2024-01-31", "--export", "r.pdf", "--export",
          "r.csv"},
         "--export: 'r.csv' is not a .pdf or .xlsx file"}, // the preview's other formats
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            parse(c.args);
            // Reached only if parse did not throw. This failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(Password, FromTheEnvironmentOrNothingForSqlite) {
    ConnectionContext sqlite{u"sqlite"_s, {}, {}, {}, {}, {}, {}, {}};
    ::unsetenv("QTI_PASSWORD");
    EXPECT_TRUE(readPassword(sqlite).isEmpty()) << "a SQLite file asks for no password";
    ::setenv("QTI_PASSWORD", "clave ñ", 1);
    // The variable counts for SQLite too, and its bytes are read as UTF-8, which the ñ shows.
    EXPECT_EQ(readPassword(sqlite), u"clave ñ"_s);
    ConnectionContext postgres = sqlite;
    postgres.protocol = u"postgresql"_s;
    EXPECT_EQ(readPassword(postgres), u"clave ñ"_s);
    ::unsetenv("QTI_PASSWORD");
}
