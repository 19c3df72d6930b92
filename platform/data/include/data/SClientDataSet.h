#pragma once
// SClientDataSet: a client data set fed by a provider of the application
// server. Open sends the provider name, the command text and the parameters
// through the remote server and keeps every row of the result in memory;
// edits touch only that copy, nothing is ever sent back.

#include "data/ClientDataSet.h"
#include "data/Params.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace data {

class IRemoteServer;

/// The command text of an SClientDataSet as a list of lines. Every change
/// rebuilds the command text: the lines, each followed by CR LF.
class SqlLines {
public:
    int Count() const { return int(lines_.size()); }
    /// Throws rtl::Exception "List index out of bounds (i)" outside 0..Count()-1.
    const QString& operator[](int index) const;
    void Add(const QString& line);
    void Clear();
    /// The lines each followed by CR LF.
    QString Text() const;
    /// Splits at CR LF, LF or CR; a final line break ends the last line.
    void SetText(const QString& text);
    const QStringList& Lines() const { return lines_; }

private:
    friend class SClientDataSet;
    explicit SqlLines(std::function<void()> changed)
        : changed_(std::move(changed)) {}
    static QStringList split(const QString& text);

    QStringList lines_;
    std::function<void()> changed_;
};

class SClientDataSet : public TClientDataSet {
public:
    explicit SClientDataSet(QString name = {});

    /// The server Open fetches from; not owned, must outlive every Open.
    /// Open throws when none is set.
    IRemoteServer* RemoteServer() const { return remoteServer_; }
    void SetRemoteServer(IRemoteServer* server) { remoteServer_ = server; }
    const QString& ProviderName() const { return providerName_; }
    void SetProviderName(const QString& name) { providerName_ = name; }

    /// The command text as lines; changing them rebuilds CommandText.
    SqlLines& SQL() { return sql_; }
    const SqlLines& SQL() const { return sql_; }
    /// The text sent to the provider, as set: setting it splits it into SQL
    /// lines, changing SQL rebuilds it. Each change re-parses Params: a
    /// parameter whose name the new text still holds keeps its type, kind and
    /// value; new names are undeclared (kind Unknown) without value.
    const QString& CommandText() const { return commandText_; }
    void SetCommandText(const QString& text);

    TParams& Params() { return params_; }
    const TParams& Params() const { return params_; }
    /// Letter case ignored; throws "Parameter 'X' not found".
    TParam& ParamByName(const QString& name) { return params_.ParamByName(name); }

    /// Stored, not interpreted.
    int Company() const { return company_; }
    void SetCompany(int company) { company_ = company; }
    bool SAuditFields() const { return sAuditFields_; }
    void SetSAuditFields(bool audit) { sAuditFields_ = audit; }

protected:
    /// Fetches every row. Result columns bind to persistent fields by name
    /// (letter case ignored; columns without a field are left out); a
    /// persistent stored field the result lacks throws "Field 'X' not found".
    /// Without persistent fields each column becomes a field (a repeated name
    /// gets "_1", "_2", ...). FieldDefs describes the result's columns.
    void InternalOpen() override;

private:
    void textChanged();
    /// The field a result column binds to, by name.
    TField* fieldOfColumn(int column, const QString& name) const;

    IRemoteServer* remoteServer_ = nullptr;
    QString providerName_;
    SqlLines sql_;
    QString commandText_;
    TParams params_;
    int company_ = 0;
    bool sAuditFields_ = false;
};

} // namespace data
