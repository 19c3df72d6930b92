/*
 * Opens a data set from a remote server's result and keeps its SQL, held both as lines and as one
 * string, in step with its parameters. Changing the lines runs a callback that joins them again
 * and re-parses the parameters. On opening, the server writes into a sink, which calls back with
 * the result's columns; that callback settles definitions, fields and storage and tells the sink
 * where each column goes.
 */
#include "data/SClientDataSet.h"

#include "StoreSink.h"
#include "data/RemoteServer.h"
#include "rtl/Exceptions.h"

namespace data {

const QString& SqlLines::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw rtl::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return lines_[index];
}

void SqlLines::Add(const QString& line) {
    lines_.append(line);
    changed_();
}

void SqlLines::Clear() {
    lines_.clear();
    changed_();
}

// The last line gets a line end too, so splitting the text again gives the same lines, a final
// empty one included.
QString SqlLines::Text() const {
    QString text;
    for (const QString& line : lines_) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

void SqlLines::SetText(const QString& text) {
    lines_ = split(text);
    changed_();
}

// CR LF, a lone CR and a lone LF each end a line. A line end at the very end adds no empty line,
// while two in a row give one between them; an empty text gives no lines.
QStringList SqlLines::split(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // Steps over the LF of a pair, which would otherwise count as a second, empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

namespace {

// Whether the definitions are those a result of these columns gets: each
// column's name, type and size, nothing else set.
bool describes(const TFieldDefs& defs, const std::vector<ColumnInfo>& columns) {
    if (std::size_t(defs.Count()) != columns.size())
        return false;
    const TFieldDef plain;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TFieldDef& d = defs[int(i)];
        const ColumnInfo& c = columns[i];
        // A result with a repeated name never matches here, since the later definition carries a
        // suffix the column lacks; its definitions are rebuilt at each open.
        if (d.Name != c.name || d.DataType != c.type || d.Size != c.size ||
            d.Required != plain.Required || d.DisplayLabel != plain.DisplayLabel ||
            d.Visible != plain.Visible || d.FixedChar != plain.FixedChar ||
            d.Calculated != plain.Calculated || d.DisplayFormat != plain.DisplayFormat)
            return false;
    }
    return true;
}

} // namespace

TField* SClientDataSet::fieldOfColumn(int column, const QString& name) const {
    // Names are unique ignoring letter case: a field of exactly that name at
    // the column's own position is the one a search by name finds.
    if (column < Fields().Count() && Fields()[column].FieldName() == name)
        return &Fields()[column];
    return FindField(name);
}

SClientDataSet::SClientDataSet(QString name)
    : TClientDataSet(std::move(name))
    , sql_([this] { textChanged(); }) {}

void SClientDataSet::textChanged() {
    commandText_ = sql_.Text();
    params_.ParseSQL(commandText_);
}

void SClientDataSet::SetCommandText(const QString& text) {
    commandText_ = text;
    // Set directly, not through SetText: its callback would replace commandText_ with the joined
    // lines, turning 'select 1' into the same text with a line end added.
    sql_.lines_ = SqlLines::split(text);
    params_.ParseSQL(commandText_);
}

void SClientDataSet::InternalOpen() {
    if (!remoteServer_)
        throw rtl::Exception(withName(QStringLiteral("Remote server not assigned")));
    if (providerName_.isEmpty())
        throw rtl::Exception(withName(QStringLiteral("Missing data provider or data packet")));
    // Taken before bind runs, because bind itself adds fields. Fields that already exist are kept
    // and matched to the result's columns by name.
    const bool fromResult = Fields().Count() == 0;
    auto bind = [this, fromResult](const std::vector<ColumnInfo>& columns) {
        // Names as the result gives them; a repeated one gets a suffix. The
        // same columns as the last result's (a lookup opened line after
        // line) leave its definitions as they are.
        if (!describes(FieldDefs(), columns)) {
            FieldDefs().Clear();
            for (const ColumnInfo& c : columns) {
                QString name = c.name;
                // Tries suffixes until the name is free: three columns called ID become ID, ID_1
                // and ID_2.
                for (int k = 1; FieldDefs().IndexOf(name) >= 0; ++k)
                    name = c.name + QStringLiteral("_%1").arg(k);
                FieldDefs().Add(name, c.type, c.size);
            }
        }
        const TFieldDefs& defs = FieldDefs();
        if (fromResult) {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                TFieldDef def;
                def.Name = defs[int(i)].Name;
                def.DataType = columns[i].type;
                def.Size = columns[i].size;
                addDynamicField(std::move(def));
            }
        }
        // Comes after the fields are created and before storeColumnOf is asked for their places in
        // the store.
        bindStore();
        std::vector<detail::SinkTarget> targets(columns.size());
        std::vector<bool> bound(std::size_t(Fields().Count()), false);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            TField* f = fieldOfColumn(int(i), fromResult ? defs[int(i)].Name : columns[i].name);
            // A column is passed over when it has no field, when its field is calculated, or when
            // an earlier column already fills that field, so the first of several wins.
            if (!f || f->Calculated() || bound[std::size_t(f->Index())])
                continue;
            bound[std::size_t(f->Index())] = true;
            targets[i] = {storeColumnOf(*f), f->DataType(), f->FieldName()};
        }
        // A field that is not calculated must have a column; otherwise the open fails here instead
        // of showing a field that is never filled.
        for (int i = 0; i < Fields().Count(); ++i) {
            if (!Fields()[i].Calculated() && !bound[std::size_t(i)])
                throw rtl::Exception(
                    withName(QStringLiteral("Field '%1' not found").arg(Fields()[i].FieldName())));
        }
        return targets;
    };
    detail::StoreSink sink(store(), bind);
    remoteServer_->fetch(providerName_, commandText_, params_, sink);
    // When the server announced no columns, binding an empty list still prepares the store, and
    // throws if the data set has fields that expect a column.
    if (!sink.sawColumns())
        bind({});
}

} // namespace data
