/*
 * Walks a data set for the report kit and translates the names used by a template into its fields.
 * first opens the data set if needed and marks it as walked, next and prior move its cursor, and
 * ReportFinished uses that mark to decide on closing. A cell's name goes through fieldOf to a
 * field name, then through a remembered position to the value.
 */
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
    , fieldAliases_(std::move(fieldAliases)) {
    // The text before the first equals sign is the field and the rest its alias: "NOM_EMPL=Nombre"
    // is stored as (Nombre, NOM_EMPL). The loop reads the member because the parameter has already
    // been moved from.
    for (const QString& entry : fieldAliases_) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0)
            aliases_.emplace_back(entry, entry);
        else
            aliases_.emplace_back(entry.mid(equals + 1), entry.left(equals));
    }
}

data::TDataSet& TDataSetLink::dataSet() const {
    if (!dataSet_)
        throw rtl::Exception(
            QStringLiteral("%1: no tiene un conjunto de datos asignado").arg(name_));
    return *dataSet_;
}

void TDataSetLink::ReportFinished() {
    // A data set this link has not walked is left alone. The mark is cleared in either case, so a
    // second call closes nothing.
    if (walked_ && CloseDataSource && dataSet_)
        dataSet_->Close();
    walked_ = false;
}

void TDataSetLink::first() {
    data::TDataSet& ds = dataSet();
    // A filtered data set would print part of its rows, and moving the cursor
    // of one being edited would post its half-made record.
    if (ds.Active() && (ds.Filtered() || ds.State() != data::TDataSetState::dsBrowse))
        throw rtl::Exception(QStringLiteral("No se puede preparar el informe mientras sus datos "
                                            "se están agrupando o editando. Inténtelo de nuevo "
                                            "cuando termine el reporte en curso."));
    if (!ds.Active())
        ds.Open();
    // Set after the refusal and Open, so a data set that was refused or failed to open is not
    // marked by this call.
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
    // Asking for the count does not open a closed data set; it reports 0.
    return ds.Active() ? ds.RecordCount() : 0;
}

QString TDataSetLink::fieldOf(const QString& name) const {
    if (aliases_.empty())
        return name;
    // Cells ask for the same few names on every row.
    const auto known = resolved_.constFind(name);
    if (known != resolved_.constEnd())
        return *known;
    QString field;
    for (const auto& [alias, aliased] : aliases_)
        if (alias.compare(name, Qt::CaseInsensitive) == 0) {
            field = aliased;
            break;
        }
    // A miss is stored too, as an empty name, so the list is not searched again for it. The list
    // is fixed at construction, so entries stay right even after SetDataSet.
    resolved_.insert(name, field);
    return field;
}

bool TDataSetLink::fieldExists(const QString& name) const {
    const QString field = fieldOf(name);
    // With no data set linked this answers false, where fieldValue throws.
    return !field.isEmpty() && dataSet_ && hasField(*dataSet_, field);
}

rtl::Variant TDataSetLink::fieldValue(const QString& name) const {
    const QString field = fieldOf(name);
    if (field.isEmpty())
        throw rtl::Exception(QStringLiteral("%1: Field '%2' not found").arg(name_, name));
    const data::TFields& fields = dataSet().Fields();
    Found& f = found_[field];
    // A new entry has index -1 and falls through to the lookup. The range is tested before the
    // position is used, and the name comparison catches fields that were remade in another order
    // or a data set that was replaced.
    if (f.index < 0 || f.index >= fields.Count() || fields[f.index].FieldName() != f.name) {
        const data::TField& found = dataSet().FieldByName(field);
        // Keeps the field's own spelling, not the one asked for, so a difference in letter case
        // does not force a lookup on each row.
        f = {found.Index(), found.FieldName()};
    }
    return fields[f.index].Value();
}

} // namespace Plantillas
