/*
 * Keeps the index definitions of a data set and turns the chosen index, or a plain list of field
 * names, into the sort order given to setOrder. An index name and a field list exclude each other:
 * setting one clears the other, and both setters end in applyIndex. Changes to the definitions
 * come back through the changed_ hook, which applies the order again. On opening, InternalOpen
 * brings fields and field definitions into step before bindStore lays out the columns.
 */
#include "data/ClientDataSet.h"

#include "DataSetCore.h"
#include "Names.h"
#include "rtl/Exceptions.h"

#include <QStringList>

#include <algorithm>

namespace data {

void TIndexDefs::Add(TIndexDef def) {
    if (def.Name.isEmpty())
        throw rtl::Exception(QStringLiteral("Index definition without name"));
    if (Find(def.Name))
        throw rtl::Exception(QStringLiteral("Duplicate index name '%1'").arg(def.Name));
    items_.push_back(std::move(def));
    if (changed_)
        changed_();
}

void TIndexDefs::Add(const QString& name, const QString& fields, TIndexOptions options) {
    TIndexDef def;
    def.Name = name;
    def.Fields = fields;
    def.Options = options;
    Add(std::move(def));
}

const TIndexDef& TIndexDefs::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw rtl::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items_[std::size_t(index)];
}

const TIndexDef* TIndexDefs::Find(const QString& name) const {
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const TIndexDef& d) {
        return detail::sameName(d.Name, name);
    });
    return it == items_.end() ? nullptr : &*it;
}

void TIndexDefs::Clear() {
    items_.clear();
    if (changed_)
        changed_();
}

TClientDataSet::TClientDataSet(QString name)
    : TDataSet(std::move(name)) {
    // The definition in use may have gone or changed: a vanished one leaves
    // the order of insertion.
    indexDefs_.changed_ = [this] {
        // Without an index name the order does not depend on the definitions, so nothing needs
        // applying again.
        if (indexName_.isEmpty())
            return;
        if (!indexDefs_.Find(indexName_))
            indexName_.clear();
        applyIndex();
    };
}

void TClientDataSet::CreateDataSet() {
    Close();
    Open();
}

void TClientDataSet::EmptyDataSet() {
    emptyRecords();
}

void TClientDataSet::SetIndexName(const QString& name) {
    // Checked before anything changes, so an unknown name leaves the present order in force. An
    // empty name is accepted and drops the index.
    if (!name.isEmpty() && !indexDefs_.Find(name))
        throw rtl::Exception(withName(QStringLiteral("Index '%1' not found").arg(name)));
    indexName_ = name;
    indexFieldNames_.clear();
    applyIndex();
}

void TClientDataSet::SetIndexFieldNames(const QString& fields) {
    indexFieldNames_ = fields;
    indexName_.clear();
    applyIndex();
}

void TClientDataSet::applyIndex() {
    if (const TIndexDef* def = indexName_.isEmpty() ? nullptr : indexDefs_.Find(indexName_)) {
        const QStringList fields = detail::splitFieldNames(def->Fields);
        // The option covers the whole index and wins over the list: with Fields "A;B" and
        // ixDescending both fields run downwards, whatever DescFields says. Case works the same
        // way below.
        const QStringList desc =
            def->Options.testFlag(ixDescending) ? fields : detail::splitFieldNames(def->DescFields);
        const QStringList caseIns = def->Options.testFlag(ixCaseInsensitive)
                                        ? fields
                                        : detail::splitFieldNames(def->CaseInsFields);
        setOrder(fields, desc, caseIns);
        return;
    }
    setOrder(detail::splitFieldNames(indexFieldNames_), {}, {});
}

void TClientDataSet::InternalOpen() {
    if (Fields().Count() == 0) {
        if (FieldDefs().Count() == 0)
            throw rtl::Exception(withName(QStringLiteral("Missing data provider or data packet")));
        for (int i = 0; i < FieldDefs().Count(); ++i)
            addDynamicField(FieldDefs()[i]);
    } else {
        // Fields that exist already decide the layout, so the definitions are rebuilt from them.
        // Calculated fields are left out because they get no column in the store.
        FieldDefs().Clear();
        for (int i = 0; i < Fields().Count(); ++i) {
            const TField& f = Fields()[i];
            if (!f.Calculated())
                FieldDefs().Add(f.FieldName(), f.DataType(), f.Size(), f.Required());
        }
    }
    bindStore();
}

} // namespace data
