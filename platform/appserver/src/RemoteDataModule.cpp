/*
 * Routes queries by provider name to the single database backend the module owns. A fetch finds
 * the registered provider, settles which text runs, the provider's statement or the client's, and
 * hands it with the parameters to the backend, which delivers the rows straight into the caller's
 * sink. Database errors are reworded on the way out.
 */
#include "RemoteDataModule.h"

#include "appserver/Postgres.h"
#include "appserver/Sqlite.h"
#include "rtl/Exceptions.h"

#include <utility>

namespace appserver {

namespace {

// The database's own message, in its own language, after a sentence that says
// what happened and what to do.
[[noreturn]] void refusedByTheDatabase(const rtl::Exception& e) {
    throw rtl::Exception(QStringLiteral("La base de datos no pudo responder la consulta (%1). "
                                        "Compruebe que el alias indique la base de datos de "
                                        "nómina completa, o avise a su administrador.")
                             .arg(e.message()));
}

} // namespace

RemoteDataModule::RemoteDataModule(QString name, std::unique_ptr<Backend> backend)
    : name_(std::move(name))
    , backend_(std::move(backend)) {}

// The empty statement is the mark by which fetch knows to run the client's text.
void RemoteDataModule::addProvider(const QString& provider) {
    providers_.push_back({provider, QString()});
}

void RemoteDataModule::addProvider(const QString& provider, const QString& statement) {
    providers_.push_back({provider, statement});
}

void RemoteDataModule::fetch(const QString& provider, const QString& commandText,
                             const data::TParams& params, data::RowSink& sink) {
    // The name as registered is found without comparing letter case: the
    // same provider asked for line after line (the report's lookup).
    const Provider* found = nullptr;
    // An exact match spares the slower pass below. Neither loop stops at a hit, so of two equal
    // names the later registration wins.
    for (const Provider& p : providers_) {
        if (p.name == provider)
            found = &p;
    }
    if (!found) {
        for (const Provider& p : providers_) {
            if (p.name.compare(provider, Qt::CaseInsensitive) == 0)
                found = &p;
        }
    }
    if (!found)
        throw rtl::Exception(QStringLiteral("El servidor de aplicaciones %1 no tiene el proveedor "
                                            "\"%2\"")
                                 .arg(name_, provider));
    // Blank text counts as none: a provider with its own statement accepts "  " and runs that
    // statement.
    if (!found->statement.isEmpty() && !commandText.trimmed().isEmpty())
        throw rtl::Exception(QStringLiteral("El proveedor %1 tiene su propia sentencia y no "
                                            "admite texto de consulta")
                                 .arg(found->name));
    if (found->statement.isEmpty() && commandText.trimmed().isEmpty())
        throw rtl::Exception(
            QStringLiteral("El proveedor %1 no recibió texto de consulta").arg(found->name));
    // Only the two database error types are reworded; other exceptions, such as the one for an
    // invalid date in a column, pass unchanged. A failure may come after the sink has taken some
    // rows.
    try {
        backend_->execute(found->statement.isEmpty() ? commandText : found->statement, params,
                          sink);
    } catch (const sqlite::Error& e) {
        refusedByTheDatabase(e);
    } catch (const pg::Error& e) {
        refusedByTheDatabase(e);
    }
}

} // namespace appserver
