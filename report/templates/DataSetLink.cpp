#include "report/templates/DataSetLink.h"

#include "rtl/Exceptions.h"

namespace Plantillas {

namespace {

// A closed data set whose fields its definitions make at Open still knows them.
bool hasField(const data::TDataSet& ds, const QString& field) {
    return ds.FindField(field) || ds.FieldDefs().IndexOf(field) >= 0;
}

} // namespace

TDataSetLink::TDataSetLink(QString name, QString alias, data::TDataSet* dataSet,
                           QStringList fieldAliases)
    : name_(std::move(name))
    , alias_(std::move(alias))
    , dataSet_(dataSet)
    , fieldAliases_(std::move(fieldAliases)) {}

data::TDataSet& TDataSetLink::dataSet() const {
    if (!dataSet_)
        throw rtl::Exception(
            QStringLiteral("%1: no tiene un conjunto de datos asignado").arg(name_));
    return *dataSet_;
}

void TDataSetLink::ReportFinished() {
    if (walked_ && CloseDataSource && dataSet_)
        dataSet_->Close();
    walked_ = false;
}

void TDataSetLink::first() {
    data::TDataSet& ds = dataSet();
    if (!ds.Active())
        ds.Open();
    walked_ = true;
    ds.First();
}

void TDataSetLink::next() {
    dataSet().Next();
}

void TDataSetLink::prior() {
    dataSet().Prior();
}

bool TDataSetLink::eof() const {
    return dataSet().Eof();
}

int TDataSetLink::recordCount() const {
    const data::TDataSet& ds = dataSet();
    return ds.Active() ? ds.RecordCount() : 0;
}

QString TDataSetLink::fieldOf(const QString& name) const {
    if (fieldAliases_.isEmpty())
        return dataSet_ && hasField(*dataSet_, name) ? name : QString();
    for (const QString& entry : fieldAliases_) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString field = equals < 0 ? entry : entry.left(equals);
        const QString alias = equals < 0 ? entry : entry.mid(equals + 1);
        if (alias.compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return QString();
}

bool TDataSetLink::fieldExists(const QString& name) const {
    const QString field = fieldOf(name);
    return !field.isEmpty() && dataSet_ && hasField(*dataSet_, field);
}

rtl::Variant TDataSetLink::fieldValue(const QString& name) const {
    const QString field = fieldOf(name);
    if (field.isEmpty())
        throw rtl::Exception(QStringLiteral("%1: Field '%2' not found").arg(name_, name));
    return dataSet().FieldByName(field).Value();
}

} // namespace Plantillas
