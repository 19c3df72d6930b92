#pragma once
// The batch mode: the parameter window driven through its own controls, the
// report exported to a file.

#include "HostOptions.h"

class QWidget;

/// Runs the batch on the loaded module's parameter window `form`; returns
/// the process exit status.
int runBatch(const BatchOptions& batch, QWidget* form);
