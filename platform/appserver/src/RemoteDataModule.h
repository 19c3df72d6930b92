#pragma once
// A remote data module: named providers over one database. A provider either
// runs the command text its client sends or has a statement of its own.

#include "Backend.h"

#include <QString>

#include <memory>
#include <vector>

namespace appserver {

class RemoteDataModule {
public:
    RemoteDataModule(QString name, std::unique_ptr<Backend> backend);

    const QString& name() const { return name_; }

    /// A provider that runs the command text it receives.
    void addProvider(const QString& provider);
    /// A provider whose statement lives here; it refuses a command text from
    /// the client and takes only parameters.
    void addProvider(const QString& provider, const QString& statement);

    /// Provider names compare ignoring letter case. Throws rtl::Exception for
    /// an unknown provider, an empty command text, a command text sent to a
    /// provider with its own statement, and whatever the database refuses.
    void fetch(const QString& provider, const QString& commandText, const data::TParams& params,
               data::RowSink& sink);
    /// Runs of statements sharing a read (see data::IRemoteServer).
    void beginReadRun() { backend_->beginReadRun(); }
    void pauseReadRun() { backend_->pauseReadRun(); }
    void expireReadRun() { backend_->expireReadRun(); }
    void endReadRun() { backend_->endReadRun(); }

private:
    struct Provider {
        QString name;
        QString statement; // empty: the client's command text
    };

    QString name_;
    std::unique_ptr<Backend> backend_;
    std::vector<Provider> providers_;
};

/// A remote data module class as the server registers it.
struct RemoteServerClass {
    QString progId;  // "Library.Module"
    QString classId; // "{...}"
    std::unique_ptr<RemoteDataModule> (*create)(std::unique_ptr<Backend> backend);
};

/// The registered class of that class identifier (when given, letter case
/// ignored) or else of that name; null when none is registered.
const RemoteServerClass* findRemoteServerClass(const QString& classId, const QString& progId);

} // namespace appserver
