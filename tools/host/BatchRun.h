#pragma once
// The batch mode: the parameter window driven through its own controls
// (company, period, source, grouping, query, report command) and the
// previewed report exported through the preview's own commands.

#include "ExitStatus.h"
#include "HostOptions.h"

class QWidget;

/// Runs the batch on the loaded module's parameter window `form`: prints its
/// record-count label after the query, then runs the report command and
/// prints each file it exported the preview to. Messages the window shows are
/// printed to standard error and closed instead of waiting for a user.
/// Returns Done, ReportFailed (the report command or an export failed) or
/// InputRefused (the window refused an input or the query failed).
ExitStatus runBatch(const BatchOptions& batch, QWidget* form);
