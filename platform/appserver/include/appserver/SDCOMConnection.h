#pragma once
// The connection component through which the remote client data sets reach
// the application server: it names the remote data module by class identifier
// (ServerGUID) or by its registered name (ServerName), and connects with the
// connection context of the load call.

#include "appserver/ConnectionContext.h"
#include "data/RemoteServer.h"

#include <QString>

#include <memory>

namespace appserver {

class RemoteDataModule;

class SDCOMConnection final : public data::IRemoteServer {
public:
    SDCOMConnection();
    ~SDCOMConnection() override;
    SDCOMConnection(const SDCOMConnection&) = delete;
    SDCOMConnection& operator=(const SDCOMConnection&) = delete;

    /// "{D49079FD-...}": when set, it alone chooses the remote data module.
    const QString& ServerGUID() const { return serverGuid_; }
    void SetServerGUID(const QString& guid);
    /// "QNmVosel.QNmVoselDmr": chooses the module when ServerGUID is empty.
    const QString& ServerName() const { return serverName_; }
    void SetServerName(const QString& name);

    /// Where the data lives; copied. Changing it (or the server) closes an
    /// open connection.
    void SetConnectionContext(const ConnectionContext& context);

    bool Connected() const { return module_ != nullptr; }
    void SetConnected(bool connected);
    /// Connects; nothing when already connected. Throws rtl::Exception when the
    /// server is not registered, the protocol is unknown or the database
    /// cannot be reached; the connection then stays closed.
    void Open();
    void Close();

    /// Runs the provider of the remote data module, connecting first when the
    /// connection is closed, as data sets expect of their remote server.
    void fetch(const QString& provider, const QString& commandText, const data::TParams& params,
               data::RowSink& sink) override;
    /// Passed on to the module while connected; a run begun while closed
    /// shares no reads.
    void beginReadRun() override;
    void pauseReadRun() override;
    void expireReadRun() override;
    void endReadRun() override;

private:
    QString serverGuid_;
    QString serverName_;
    ConnectionContext context_;
    std::unique_ptr<RemoteDataModule> module_;
};

} // namespace appserver
