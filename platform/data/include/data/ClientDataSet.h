#pragma once
// TClientDataSet: an in-memory data set made from field definitions, with
// index definitions that keep its records in key order.

#include "data/DataSet.h"

#include <QFlags>
#include <QString>

#include <functional>
#include <vector>

namespace data {

enum TIndexOption : unsigned {
    ixDescending = 0x1,      // every field descending
    ixCaseInsensitive = 0x2, // every text field without letter case (see TIndexDef)
};
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIndexOptions)

struct TIndexDef {
    QString Name;
    QString Fields; ///< "A;B;C"; none: the order of insertion
    TIndexOptions Options;
    QString DescFields; ///< fields of Fields ordered descending
    /// Text fields of Fields ordered without letter case; texts that differ
    /// only in case then follow each other in code-point order ("GER001"
    /// before "ger001"), so each exact value is one run of records.
    QString CaseInsFields;
};

/// The index definitions of a TClientDataSet. Names are unique, letter case
/// ignored. A change of the definition in use reorders the records at once.
class TIndexDefs {
public:
    /// Throws rtl::Exception when the name is empty or already defined.
    void Add(TIndexDef def);
    void Add(const QString& name, const QString& fields, TIndexOptions options = {});
    int Count() const { return int(items_.size()); }
    const TIndexDef& operator[](int index) const;
    /// Letter case ignored; nullptr when absent.
    const TIndexDef* Find(const QString& name) const;
    void Clear();

private:
    friend class TClientDataSet;
    std::vector<TIndexDef> items_;
    std::function<void()> changed_;
};

class TClientDataSet : public TDataSet {
public:
    explicit TClientDataSet(QString name = {});

    /// Creates the data set, empty, from its persistent fields when it has
    /// any (FieldDefs then describes them), else from FieldDefs; an open data
    /// set is closed first. Runs the open and close events.
    void CreateDataSet();
    /// Removes every record; the data set stays open.
    void EmptyDataSet();

    TIndexDefs& IndexDefs() { return indexDefs_; }
    const TIndexDefs& IndexDefs() const { return indexDefs_; }
    /// The index definition in use; "" for the order of insertion. Setting a
    /// name IndexDefs lacks throws "Index 'X' not found". Clears IndexFieldNames.
    const QString& IndexName() const { return indexName_; }
    void SetIndexName(const QString& name);
    /// An index on the fields "A;B", ascending and case-sensitive, without a
    /// definition. Clears IndexName.
    const QString& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& fields);

protected:
    /// An in-memory data set opens empty, as CreateDataSet makes it; throws
    /// "Missing data provider or data packet" without fields or definitions.
    void InternalOpen() override;

private:
    void applyIndex();

    TIndexDefs indexDefs_;
    QString indexName_;
    QString indexFieldNames_;
};

} // namespace data
