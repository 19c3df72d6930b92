#pragma once
// The payroll database generator: a deterministic company data set (the same
// options always give the same rows) written to SQLite or PostgreSQL.

#include <QString>
#include <QStringList>

#include <map>

namespace gendb {

/// Sizes of the data. The defaults are the demo: two companies in different
/// countries, a few dozen employees, a year of amounts and a year of history.
struct Options {
    /// Year of the pre-payroll and accumulated amounts; the history holds the
    /// year before.
    int year = 2024;
    /// Employees of each company, 8 to 1000000.
    int employees = 18;
    /// Contracts of each company: one per employee, and a second one for some
    /// employees up to this count (at most twice the employees); 0 means
    /// employees + 3.
    int contracts = 0;
    /// Payroll concepts of each company, at least 1: the thirteen named ones
    /// first, then extra concepts that every contract has in every payroll run.
    int concepts = 13;
    /// Months of amounts, from January (1 to 12).
    int months = 12;
    /// Payroll runs per month (1 to 4), spread over the month.
    int datesPerMonth = 2;
    /// Which amount tables get rows: "preno", "acumu", "hacum". The tables
    /// themselves are always created.
    QStringList sources{QStringLiteral("preno"), QStringLiteral("acumu"), QStringLiteral("hacum")};

    /// Throws rtl::Exception with a Spanish message for a value out of range.
    void validate() const;
};

/// Rows written per table.
using Counts = std::map<QString, long long>;

/// Writes a new SQLite database file: built beside the target under a
/// temporary name and renamed over it once complete, so a failure never
/// leaves a half-written database under that name.
Counts writeSqlite(const QString& path, const Options& options);

/// Creates the schema and loads the rows into the PostgreSQL database of the
/// libpq connection string (the password comes from PGPASSWORD or the
/// password file, never from the string), in one transaction: all or nothing.
/// With replace, the tables of the schema are dropped first when they exist.
Counts writePostgres(const QString& conninfo, const Options& options, bool replace);

/// The schema's DDL, as server/schema.sql holds it.
QByteArray schemaSql();

} // namespace gendb
