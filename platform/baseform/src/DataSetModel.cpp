/*
 * Presents a data set as a read-only Qt table, one column for each visible field and one row for
 * each record. SetDataSet binds the model and observe turns the data set's change notices into the
 * matching model signals. The cached columns_ and rows_ answer the views' questions, while cell
 * values are read from the data set as they are asked for. A bound data set must outlive the model
 * or be replaced first, because the destructor still unregisters from it.
 */
#include "baseform/DataSetModel.h"

#include "data/DataSet.h"
#include "rtl/Format.h"
#include "vcl/Application.h"

#include <QMetaObject>

namespace Upararep {

namespace {

// Empty values and fields with a display format of their own go to data::displayText. Currency is
// tested ahead of the float types to keep its two decimals: 1234.5 shows as 1,234.50 where comma
// and point are the separators.
QString gridText(const data::TField& field, const rtl::Variant& value) {
    if (value.isEmptyOrNull() || !field.DisplayFormat().isEmpty())
        return data::displayText(field, value);
    const data::FieldType type = field.DataType();
    if (data::isDateTimeType(type))
        return rtl::DateTimeToStr(value.toDateTime());
    if (type == data::FieldType::Currency)
        return rtl::FormatFloat(QStringLiteral("#,##0.00"), value.toDouble());
    if (data::isFloatType(type))
        return rtl::FloatToStr(value.toDouble());
    return data::displayText(field, value);
}

bool rightAligned(data::FieldType type) {
    return data::isIntegerType(type) || data::isFloatType(type);
}

} // namespace

DataSetModel::DataSetModel(QObject* parent)
    : QAbstractTableModel(parent) {}

DataSetModel::~DataSetModel() {
    if (dataSet_)
        dataSet_->RemoveObserver(observer_);
}

// The observer leaves the old data set before the pointer changes, since observer_ means something
// only to the data set that issued it.
void DataSetModel::SetDataSet(data::TDataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    beginResetModel();
    if (dataSet_)
        dataSet_->RemoveObserver(observer_);
    dataSet_ = dataSet;
    observer_ = 0;
    rebuildColumns();
    if (dataSet_)
        observe();
    endResetModel();
}

void DataSetModel::observe() {
    observer_ = dataSet_->AddObserver([this](const data::DataSetChange& change) {
        using K = data::DataSetChange;
        switch (change.kind) {
        case K::AboutToReset:
            beginResetModel();
            // The column pointers belong to the data set's fields, which may go away in the reset,
            // so they are dropped before it happens.
            columns_.clear();
            rows_ = 0;
            break;
        case K::Reset:
            rebuildColumns();
            failureReported_ = false;
            endResetModel();
            break;
        case K::AboutToInsert:
            // Record numbers start at 1 and model rows at 0: a record arriving as number 3 becomes
            // row 2.
            beginInsertRows({}, change.recNo - 1, change.recNo - 1);
            break;
        case K::Inserted:
            // The count must be current before endInsertRows, because views ask for rowCount as
            // soon as it signals.
            rows_ = dataSet_->RecordCount();
            endInsertRows();
            break;
        case K::AboutToRemove:
            beginRemoveRows({}, change.recNo - 1, change.recNo - 1);
            break;
        case K::Removed:
            rows_ = dataSet_->RecordCount();
            endRemoveRows();
            break;
        case K::Updated:
            emit dataChanged(index(change.recNo - 1, 0),
                             index(change.recNo - 1, int(columns_.size()) - 1));
            break;
        case K::Scrolled:
            emit currentRecordChanged(change.recNo);
            break;
        }
    });
}

// Hidden fields take no column, so column and field indexes can differ: with fields A, B (hidden)
// and C, column 1 is C. A closed data set gives no columns and no rows.
void DataSetModel::rebuildColumns() {
    columns_.clear();
    rows_ = 0;
    if (!dataSet_ || !dataSet_->Active())
        return;
    for (int i = 0; i < dataSet_->FieldCount(); ++i) {
        data::TField& f = dataSet_->Fields()[i];
        if (f.Visible())
            columns_.push_back(&f);
    }
    rows_ = dataSet_->RecordCount();
}

data::TField* DataSetModel::FieldAt(int column) const {
    return column >= 0 && column < int(columns_.size()) ? columns_[std::size_t(column)] : nullptr;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    data::TField* field = FieldAt(index.column());
    if (!field || index.row() < 0 || index.row() >= rows_)
        return {};
    if (role == Qt::TextAlignmentRole)
        return rightAligned(field->DataType()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    try {
        return gridText(*field, dataSet_->RecordValue(index.row() + 1, *field));
    } catch (...) {
        // Painting must go on; the user hears of the failure once, after the
        // paint, and not again for every cell and every repaint.
        if (!failureReported_) {
            failureReported_ = true;
            // Queued so that the handler runs from the event loop and not inside the paint. The
            // exception is captured by pointer because it must outlive this catch block.
            QMetaObject::invokeMethod(
                const_cast<DataSetModel*>(this),
                [error = std::current_exception()] { vcl::Application().HandleException(error); },
                Qt::QueuedConnection);
        }
        return QString();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    data::TField* field = FieldAt(section);
    return field ? QVariant(field->DisplayLabel()) : QVariant();
}

} // namespace Upararep
