#include "BatchRun.h"

#include <cstdio>

int runBatch(const BatchOptions& batch, QWidget*) {
    // The parameter window has no period, source, grouping or query controls
    // yet, and there is no report to export: say so rather than pretend.
    std::fprintf(stderr,
                 "qti-host: batch mode is not available yet: the parameter window has no period, "
                 "source, grouping or query controls to drive and the report cannot be prepared; "
                 "nothing was written to %s\n",
                 qPrintable(batch.exportFile));
    return 3;
}
