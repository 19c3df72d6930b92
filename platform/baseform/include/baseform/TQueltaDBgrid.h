#pragma once
// TQueltaDBgrid: the read-only grid of the base form over the data set of a
// data source (see DataSetModel for what it shows). Picking a row moves the
// data set's cursor there; a move of the cursor selects its row.

#include <QTableView>

namespace Upararep {

class DataSetModel;
class TDataSource;

class TQueltaDBgrid : public QTableView {
    Q_OBJECT

public:
    explicit TQueltaDBgrid(QWidget* parent = nullptr);
    ~TQueltaDBgrid() override;

    /// Not owned; the grid follows every change of its data set. Null unbinds.
    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* source);

    DataSetModel& Model() const { return *model_; }

private:
    void followDataSource();

    DataSetModel* model_;
    TDataSource* dataSource_ = nullptr;
    int listener_ = 0;
    bool following_ = false;
};

} // namespace Upararep
