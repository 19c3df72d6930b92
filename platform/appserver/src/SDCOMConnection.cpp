/*
 * Holds a connection to a remote data module that opens on demand. The setters store what selects
 * the server and the database and drop the current module, Open looks up the registered class and
 * creates the module from it, and fetch opens when necessary before forwarding. A null module_ is
 * what marks the connection as closed.
 */
#include "appserver/SDCOMConnection.h"

#include "Backend.h"
#include "RemoteDataModule.h"
#include "rtl/Exceptions.h"

namespace appserver {

SDCOMConnection::SDCOMConnection() = default;
SDCOMConnection::~SDCOMConnection() = default;

void SDCOMConnection::SetServerGUID(const QString& guid) {
    if (guid != serverGuid_)
        Close();
    serverGuid_ = guid;
}

void SDCOMConnection::SetServerName(const QString& name) {
    if (name != serverName_)
        Close();
    serverName_ = name;
}

// Contexts are not compared, so even an equal one closes the connection.
void SDCOMConnection::SetConnectionContext(const ConnectionContext& context) {
    Close();
    context_ = context;
}

void SDCOMConnection::SetConnected(bool connected) {
    if (connected)
        Open();
    else
        Close();
}

void SDCOMConnection::Open() {
    if (module_)
        return;
    if (serverGuid_.trimmed().isEmpty() && serverName_.trimmed().isEmpty())
        throw rtl::Exception(QStringLiteral("No se ha indicado el servidor de aplicaciones"));
    // A GUID that is not blank decides alone: if it is not registered, opening fails even when the
    // name is.
    const RemoteServerClass* serverClass = findRemoteServerClass(serverGuid_, serverName_);
    if (!serverClass)
        throw rtl::Exception(QStringLiteral("El servidor de aplicaciones %1 no está registrado")
                                 .arg(serverGuid_.trimmed().isEmpty() ? serverName_ : serverGuid_));
    // If connecting throws, module_ stays null and the next Open starts afresh.
    module_ = serverClass->create(connectBackend(context_));
}

void SDCOMConnection::Close() {
    module_.reset();
}

void SDCOMConnection::fetch(const QString& provider, const QString& commandText,
                            const data::TParams& params, data::RowSink& sink) {
    Open();
    module_->fetch(provider, commandText, params, sink);
}

// Unlike fetch, the read run calls never open a connection; when closed they do nothing.
void SDCOMConnection::beginReadRun() {
    if (module_)
        module_->beginReadRun();
}

void SDCOMConnection::pauseReadRun() {
    if (module_)
        module_->pauseReadRun();
}

void SDCOMConnection::expireReadRun() {
    if (module_)
        module_->expireReadRun();
}

void SDCOMConnection::endReadRun() {
    if (module_)
        module_->endReadRun();
}

} // namespace appserver
