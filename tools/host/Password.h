#pragma once
// Where the host's password comes from: never the command line.

#include "ModuleLibrary.h"

/// QTI_PASSWORD when it is set (even to an empty value); otherwise, for a
/// protocol other than sqlite (a SQLite file has no password), a prompt on
/// the controlling terminal with echo off; empty when there is no terminal.
QString readPassword(const ConnectionContext& context);
