/*
 * Holds the current data set and calls its listeners when a different one is set.
 */
#include "baseform/TDataSource.h"

#include <algorithm>

namespace Upararep {

void TDataSource::SetDataSet(data::TDataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    // Stored before the calls, so a listener that asks for the data set gets the new one.
    dataSet_ = dataSet;
    // A copy: a listener may remove itself.
    const auto listeners = listeners_;
    for (const auto& [id, changed] : listeners)
        changed();
}

int TDataSource::AddListener(std::function<void()> changed) {
    listeners_.emplace_back(nextId_, std::move(changed));
    return nextId_++;
}

void TDataSource::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

} // namespace Upararep
