/*
 * Holds the parts of a report definition and looks them up by name; preparing is handed to an
 * Engine that lives for one call.
 */
#include "reportkit/Report.h"

#include "../engine/Engine.h"
#include "rtl/Exceptions.h"

namespace reportkit {

Report::Report() = default;
Report::~Report() = default;

Band& Report::addBand(BandKind kind, const QString& name) {
    // Band names are compared with exact letter case, and the check precedes any change to the
    // list.
    if (findBand(name))
        throw rtl::Exception(QStringLiteral("Ya existe una banda llamada '%1'").arg(name));
    bands_.push_back(std::make_unique<Band>(*this, kind, name));
    return *bands_.back();
}

Band* Report::findBand(const QString& name) const {
    for (const auto& b : bands_)
        if (b->name() == name)
            return b.get();
    return nullptr;
}

ReportObject* Report::findObject(const QString& name) const {
    for (const auto& b : bands_)
        if (ReportObject* o = b->findObject(name))
            return o;
    return nullptr;
}

ReportObject* Report::objectOfType(const QString& name, ReportObject::Kind kind) const {
    ReportObject* o = findObject(name);
    // The kind check is what makes the static_cast in object<T>() valid; without it a wrong type
    // would be cast unnoticed.
    if (!o || o->kind() != kind)
        throw rtl::Exception(
            QStringLiteral("El informe no tiene un objeto '%1' del tipo pedido").arg(name));
    return o;
}

void Report::addDataSource(const QString& alias, IDataSource* source) {
    // Aliases are upper-cased here and on lookup, so their case does not matter. Adding an alias
    // again replaces its source.
    sources_.insert(alias.toUpper(), source);
}

IDataSource* Report::dataSource(const QString& alias) const {
    return sources_.value(alias.toUpper(), nullptr);
}

void Report::setVariable(const QString& name, const rtl::Variant& value) {
    variables_.insert(name.toUpper(), value);
}

// The pointer leads into the hash, so use it before the variables change again.
const rtl::Variant* Report::variable(const QString& name) const {
    const auto it = variables_.constFind(name.toUpper());
    return it == variables_.constEnd() ? nullptr : &*it;
}

PreparedReport Report::prepare(const ProgressFn& progress) {
    Engine engine(*this, progress);
    return engine.run();
}

} // namespace reportkit
