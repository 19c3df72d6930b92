/*
 * A read-only table that keeps its selected row and the cursor of a data set on the same record.
 * Records reach the view through the DataSetModel, and a row picked by the user goes back as
 * SetRecNo. The grid holds one listener at its data source, which makes the model take the
 * source's data set again.
 */
#include "baseform/TQueltaDBgrid.h"

#include "baseform/DataSetModel.h"
#include "baseform/TDataSource.h"
#include "data/DataSet.h"
#include "vcl/Events.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>

namespace Upararep {

TQueltaDBgrid::TQueltaDBgrid(QWidget* parent)
    : QTableView(parent)
    , model_(new DataSetModel(this)) {
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    // The cursor follows the row the user picks, and the selection follows
    // the cursor; `following_` keeps the two from chasing each other.
    vcl::bindEvent(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex& current, const QModelIndex&) {
                       data::TDataSet* ds = model_->DataSet();
                       if (following_ || !ds || !ds->Active() || !current.isValid())
                           return;
                       const QScopedValueRollback guard(following_, true);
                       // Rows count from 0 and records from 1, so picking row 4 moves the cursor
                       // to record 5.
                       ds->SetRecNo(current.row() + 1);
                   });
    vcl::bindEvent(model_, &DataSetModel::currentRecordChanged, this, [this](int recNo) {
        if (following_ || recNo <= 0)
            return;
        const QScopedValueRollback guard(following_, true);
        selectionModel()->setCurrentIndex(model_->index(recNo - 1, 0),
                                          QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
    });
}

TQueltaDBgrid::~TQueltaDBgrid() {
    // The listener captures this grid, so the source must drop it before the grid is gone.
    if (dataSource_)
        dataSource_->RemoveListener(listener_);
}

void TQueltaDBgrid::SetDataSource(TDataSource* source) {
    if (source == dataSource_)
        return;
    if (dataSource_)
        dataSource_->RemoveListener(listener_);
    dataSource_ = source;
    listener_ = dataSource_ ? dataSource_->AddListener([this] { followDataSource(); }) : 0;
    // The model takes the new source's data set at once, or none when the source is null, without
    // waiting for a notification.
    followDataSource();
}

void TQueltaDBgrid::followDataSource() {
    model_->SetDataSet(dataSource_ ? dataSource_->DataSet() : nullptr);
}

} // namespace Upararep
