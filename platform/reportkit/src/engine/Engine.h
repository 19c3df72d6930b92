#pragma once
// Preparation of a report: the band engine behind Report::prepare().

#include "reportkit/Prepared.h"
#include "reportkit/Progress.h"

#include <memory>

namespace reportkit {

class Report;

class Engine {
public:
    Engine(Report& report, const ProgressFn& progress);
    ~Engine();
    PreparedReport run();

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace reportkit
