#pragma once
// The batch mode: the parameter window driven through its own controls
// (period, source, grouping, query), the record-count label printed.

#include "HostOptions.h"

class QWidget;

/// Runs the batch on the loaded module's parameter window `form` and prints
/// its record-count label to standard output; messages the window shows are
/// printed to standard error and closed. Returns the process exit status: 0
/// done, 3 an export was asked for (not available yet), 4 the window refused
/// an input or the query failed.
int runBatch(const BatchOptions& batch, QWidget* form);
