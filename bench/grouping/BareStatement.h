#pragma once
// The reference of the grouping benchmark: the aggregate statement the module
// sent, with the values of its parameters, run by the database's own
// command-line program (sqlite3 on the file, psql on the server), its rows
// read and thrown away.

#include "data/SClientDataSet.h"

#include <QString>

namespace bench {

/// Seconds sqlite3 takes to run the statement on the file, opened read-only.
double runWithSqlite3(const QString& database, const data::SClientDataSet& statement);

/// Seconds psql takes to prepare and execute the statement on the database
/// of the libpq connection string (the password, if any, from PGPASSWORD).
double runWithPsql(const QString& conninfo, const data::SClientDataSet& statement);

} // namespace bench
