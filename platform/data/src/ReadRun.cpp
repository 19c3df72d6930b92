#include "data/ReadRun.h"

#include "data/RemoteServer.h"
#include "data/SClientDataSet.h"

namespace data {

ReadRun::ReadRun(const SClientDataSet& dataSet)
    : server_(dataSet.RemoteServer()) {
    if (server_)
        server_->beginReadRun();
}

// The run ends on every exit, a failure's included, so that no read outlives it.
ReadRun::~ReadRun() {
    if (!server_)
        return;
    try {
        server_->endReadRun();
    } catch (...) {
    }
}

void ReadRun::pause() {
    if (server_)
        server_->pauseReadRun();
}

void ReadRun::expire() {
    if (server_)
        server_->expireReadRun();
}

} // namespace data
