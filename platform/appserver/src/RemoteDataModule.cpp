/*
 * Answers each fetch by finding the named provider and passing one SQL text, with the client's
 * parameters, to the backend. The text is either the provider's own statement or the client's,
 * never both; a request that mixes or lacks them throws before the backend or the sink is touched.
 */
#include "RemoteDataModule.h"

#include "rtl/Exceptions.h"

#include <utility>

namespace appserver {

RemoteDataModule::RemoteDataModule(QString name, std::unique_ptr<Backend> backend)
    : name_(std::move(name))
    , backend_(std::move(backend)) {}

void RemoteDataModule::addProvider(const QString& provider) {
    providers_.push_back({provider, QString()});
}

void RemoteDataModule::addProvider(const QString& provider, const QString& statement) {
    providers_.push_back({provider, statement});
}

void RemoteDataModule::fetch(const QString& provider, const QString& commandText,
                             const data::TParams& params, data::RowSink& sink) {
    const Provider* found = nullptr;
    // The search does not stop at a match, so of two providers whose names are equal or differ
    // only in letter case, the one added last answers.
    for (const Provider& p : providers_) {
        if (p.name.compare(provider, Qt::CaseInsensitive) == 0)
            found = &p;
    }
    if (!found)
        throw rtl::Exception(QStringLiteral("El servidor de aplicaciones %1 no tiene el proveedor "
                                            "\"%2\"")
                                 .arg(name_, provider));
    if (!found->statement.isEmpty()) {
        if (!commandText.trimmed().isEmpty())
            throw rtl::Exception(QStringLiteral("El proveedor %1 tiene su propia sentencia y no "
                                                "admite texto de consulta")
                                     .arg(found->name));
        backend_->execute(found->statement, params, sink);
        return;
    }
    if (commandText.trimmed().isEmpty())
        throw rtl::Exception(
            QStringLiteral("El proveedor %1 no recibió texto de consulta").arg(found->name));
    backend_->execute(commandText, params, sink);
}

} // namespace appserver
