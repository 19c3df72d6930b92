#pragma once
// The batch mode: the parameter window driven through its own controls
// (company, period, source, grouping, query, report command) and the
// previewed report exported through the preview's own commands.

#include "HostOptions.h"

class QWidget;

/// Runs the batch on the loaded module's parameter window `form`: prints its
/// record-count label after the query, then runs the report command and
/// prints each file it exported the preview to. Messages the window shows are
/// printed to standard error and closed instead of waiting for a user.
/// Returns the process exit status: 0 done, 3 the report command or an export
/// failed, 4 the window refused an input (the company, a period, a filter) or
/// the query failed.
int runBatch(const BatchOptions& batch, QWidget* form);
