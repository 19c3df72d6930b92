#pragma once
// TDataSource: the link between a data set and the controls that show it.
// Controls follow the data source, so that binding another data set to it
// rebinds every control at once.

#include <functional>
#include <vector>

namespace data {
class TDataSet;
}

namespace Upararep {

class TDataSource {
public:
    /// Not owned; null when nothing is bound.
    data::TDataSet* DataSet() const { return dataSet_; }
    /// Binds `dataSet` and tells the controls (only when it changes). The
    /// data set must outlive the binding: rebind or clear it first.
    void SetDataSet(data::TDataSet* dataSet);

    /// Registers a control told after each change of DataSet; returns an id
    /// for RemoveListener.
    int AddListener(std::function<void()> changed);
    void RemoveListener(int id);

private:
    data::TDataSet* dataSet_ = nullptr;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextId_ = 1;
};

} // namespace Upararep
