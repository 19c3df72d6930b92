#pragma once
// The data-set link of the print templates: hands the rows of a data set to the
// report kit under the alias the template's cells name ("CdsReporte" for the
// data set CdsRptEstandar), optionally narrowed to a list of fields.

#include "data/DataSet.h"
#include "reportkit/DataSource.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace Plantillas {

class TDataSetLink : public reportkit::IDataSource {
public:
    /// `dataSet` is not owned and may be null until SetDataSet. Each entry of
    /// `fieldAliases` is "FIELD" (shown under its own name) or "FIELD=Alias";
    /// an empty list exposes every field of the data set.
    TDataSetLink(QString name, QString alias, data::TDataSet* dataSet,
                 QStringList fieldAliases = {});

    /// Component name ("frxDBDtsAgrCcos").
    const QString& Name() const { return name_; }
    /// Name of the data inside the template ("CdsAgrCcos").
    const QString& Alias() const { return alias_; }
    data::TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(data::TDataSet* dataSet) { dataSet_ = dataSet; }
    const QStringList& FieldAliases() const { return fieldAliases_; }

    /// True: the data set is closed when a preparation that walked it ends
    /// (ReportFinished). False, the templates' setting: it is left open and
    /// where the walk left its cursor.
    bool CloseDataSource = false;

    /// Told by the template when a preparation ends, normally or not.
    void ReportFinished();

    // reportkit::IDataSource. The walk opens a closed data set and refuses
    // (rtl::Exception) one that is filtered or has a record being edited;
    // field names compare without regard to letter case, as the data sets
    // compare them.
    void first() override;
    void next() override;
    void prior() override;
    bool eof() const override;
    int recordCount() const override;
    bool fieldExists(const QString& name) const override;
    /// Throws rtl::Exception "<link>: Field 'X' not found" for a name the link
    /// does not expose, and when no data set is linked.
    rtl::Variant fieldValue(const QString& name) const override;

private:
    data::TDataSet& dataSet() const;
    /// The data set's field a name of the template stands for: the name itself
    /// without a field list, else the listed field; empty when the list lacks it.
    QString fieldOf(const QString& name) const;

    QString name_;
    QString alias_;
    data::TDataSet* dataSet_;
    QStringList fieldAliases_;
    std::vector<std::pair<QString, QString>> aliases_; // (alias, field) of the list
    mutable QHash<QString, QString> resolved_;         // name as asked -> field; "" none
    // Position and name of a field when last found; checked on every use, as
    // the data set may have made its fields again since.
    struct Found {
        int index = -1;
        QString name;
    };
    mutable QHash<QString, Found> found_;
    bool walked_ = false;
};

} // namespace Plantillas
