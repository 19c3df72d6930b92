#pragma once
// Small helpers to build in-memory data sets in tests.

#include "data/ClientDataSet.h"
#include "rtl/Variant.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace testdata {

/// Appends and posts one record, values in field order (an empty variant
/// leaves the field as OnNewRecord made it).
inline void appendRecord(data::TDataSet& ds, std::initializer_list<rtl::Variant> values) {
    ds.Append();
    int i = 0;
    for (const rtl::Variant& v : values) {
        if (!v.isEmpty())
            ds.Fields()[i].SetValue(v);
        ++i;
    }
    ds.Post();
}

/// The values of one field over the visible records, in order, as text;
/// leaves the cursor on the last record.
inline QStringList column(data::TDataSet& ds, const QString& field) {
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName(field).AsString();
    return out;
}

} // namespace testdata
