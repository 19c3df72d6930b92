#pragma once
// DataSetModel: a Qt table model over any data set, for the grid. One row per
// visible record, one column per visible field, captions from the fields'
// display labels. Values are read with TDataSet::RecordValue, so the cursor
// never moves and calculated fields are computed only for the rows the view
// asks for.

#include <QAbstractTableModel>

#include <vector>

namespace data {
class TDataSet;
class TField;
} // namespace data

namespace Upararep {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    /// Not owned; must outlive the model or be unbound first (nullptr).
    data::TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(data::TDataSet* dataSet);

    /// The field shown in `column`; null outside the columns.
    data::TField* FieldAt(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    /// Display text: the field's display format when it has one; otherwise
    /// dates in the locale's short date format (with the time when there is
    /// one), currency as an amount with the locale's thousands separator and
    /// two decimals, other numbers with the locale's decimal separator.
    /// Numbers are right-aligned. A calculation that fails shows an empty
    /// cell; its message reaches the user once, after the painting, until
    /// the data set is reset.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    /// The data set's cursor moved to record `recNo` (from 1; 0: none).
    void currentRecordChanged(int recNo);

private:
    void observe();
    void rebuildColumns();

    data::TDataSet* dataSet_ = nullptr;
    int observer_ = 0;
    int rows_ = 0;
    std::vector<data::TField*> columns_;
    mutable bool failureReported_ = false;
};

} // namespace Upararep
