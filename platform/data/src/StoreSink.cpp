/*
 * Writes a server's result into a record store, converting each value to the kind of cell its
 * field has. The columns must come first: the binding callback turns them into targets, which say
 * what store column each result column fills. Each setter then finds its target, ignores the value
 * if there is none, and either stores it or throws an error naming the field and the value. Cells
 * go into the row appended last, so a row has to exist before its values arrive.
 */
#include "StoreSink.h"

#include "rtl/Exceptions.h"
#include "rtl/MessageValue.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace data::detail {

namespace {

// The limits follow the field type, not the cell: a Word sits in a 32-bit cell yet takes only 0 to
// 65535. Types not listed get the whole 64-bit range.
void integerRange(FieldType type, std::int64_t& min, std::int64_t& max) {
    switch (type) {
    case FieldType::SmallInt:
        min = -32768;
        max = 32767;
        return;
    case FieldType::Integer:
        min = std::numeric_limits<std::int32_t>::min();
        max = std::numeric_limits<std::int32_t>::max();
        return;
    case FieldType::Word:
        min = 0;
        max = 65535;
        return;
    default:
        min = std::numeric_limits<std::int64_t>::min();
        max = std::numeric_limits<std::int64_t>::max();
        return;
    }
}

// "YYYY-MM-DD", optionally followed by " HH:MM[:SS[.fff]]" or "T...".
bool parseIsoDateTime(QByteArrayView text, rtl::TDateTime& result) {
    QString s = QString::fromLatin1(text.trimmed());
    // Turns '2024-01-31 10:30' into the form with a T, so that both spellings are parsed the same
    // way.
    if (s.size() > 10 && s[10] == QLatin1Char(' '))
        s[10] = QLatin1Char('T');
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid())
            return false;
        result = rtl::fromQDate(d);
        return true;
    }
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        return false;
    result = rtl::fromQDateTime(dt);
    return true;
}

// What a value of the field's type is, for the message about one that is not.
QString expectedValue(FieldType type, std::int64_t min, std::int64_t max) {
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
        return QStringLiteral("un número entero entre %1 y %2").arg(min).arg(max);
    case FieldType::LargeInt:
        return QStringLiteral("un número entero");
    case FieldType::Boolean:
        return QStringLiteral("un valor lógico (0 o 1)");
    case FieldType::Float:
    case FieldType::Currency:
        return QStringLiteral("un número");
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return QStringLiteral("una fecha");
    default:
        return QStringLiteral("un valor del tipo %1").arg(fieldTypeName(type));
    }
}

} // namespace

void StoreSink::columns(const std::vector<ColumnInfo>& columns) {
    sawColumns_ = true;
    // Runs before the loop because the callback lays out the store whose column kinds are read
    // below.
    const std::vector<SinkTarget> targets = bind_(columns);
    targets_.clear();
    targets_.reserve(targets.size());
    for (const SinkTarget& t : targets) {
        Target out{t.column, CellKind::Int32, t.type, 0, 0, t.fieldName};
        // A negative column marks a result column that no field takes. It must not reach kind(),
        // which indexes the store's columns unchecked.
        if (t.column >= 0) {
            out.kind = store_.kind(t.column);
            integerRange(t.type, out.min, out.max);
        }
        targets_.push_back(std::move(out));
    }
}

void StoreSink::badColumn(int column) {
    throw rtl::Exception(QStringLiteral("Result column %1 out of range").arg(column));
}

// Never returns normally. The callers rely on this: what follows a call to it may assume that the
// value was acceptable.
void StoreSink::refuse(const Target& t, const QString& value) const {
    // The three texts go in through one arg() call, so a '%1' inside the value is not mistaken for
    // a place to fill.
    throw rtl::EConvertError(
        QStringLiteral("La base de datos tiene en la columna %1 el valor '%2', que no es %3. "
                       "Corrija ese dato en la base de datos (o pida que lo corrijan) y vuelva a "
                       "consultar.")
            .arg(t.fieldName.toUpper(), rtl::MessageValue(value),
                 expectedValue(t.type, t.min, t.max)));
}

// Tests the field's limits before narrowing, so the casts below lose nothing: 70000 for a Word
// field is refused even though its 32-bit cell could hold it. In a Boolean cell anything but 0 is
// true.
void StoreSink::storeInteger(const Target& t, std::int64_t value) {
    if (value < t.min || value > t.max)
        refuse(t, QString::number(value));
    switch (t.kind) {
    case CellKind::Int16:
        store_.putInt16(t.column, std::int16_t(value));
        return;
    case CellKind::Int32:
        store_.putInt32(t.column, std::int32_t(value));
        return;
    case CellKind::Int64:
        store_.putInt64(t.column, value);
        return;
    case CellKind::Bool:
        store_.putBool(t.column, value != 0);
        return;
    // The setters do not come here with these kinds; they convert such values themselves.
    case CellKind::Double:
    case CellKind::Bytes:
        return;
    }
}

void StoreSink::setInteger(int column, std::int64_t value) {
    const Target* t = target(column);
    if (!t)
        return;
    switch (t->kind) {
    case CellKind::Int16:
    case CellKind::Int32:
    case CellKind::Int64:
    case CellKind::Bool:
        storeInteger(*t, value);
        return;
    case CellKind::Double:
        store_.putReal(t->column, double(value));
        return;
    case CellKind::Bytes: {
        // A text field receives the decimal digits, so 42 is stored as the two bytes '42'.
        const QByteArray text = QByteArray::number(qlonglong(value));
        store_.putBytes(t->column, text.constData(), text.size());
        return;
    }
    }
}

void StoreSink::setFloat(int column, double value) {
    const Target* t = target(column);
    if (!t)
        return;
    switch (t->kind) {
    case CellKind::Double:
        store_.putReal(t->column, value);
        return;
    case CellKind::Int16:
    case CellKind::Int32:
    case CellKind::Int64:
    case CellKind::Bool: {
        // Rounds in the current floating-point mode, by default to the nearest integer with ties
        // going to the even one: 2.5 gives 2 and 3.5 gives 4.
        const double r = std::nearbyint(value);
        // Written as 'not within the range' so that NaN, for which both comparisons are false, is
        // refused instead of being cast to an integer.
        if (!(r >= double(t->min) && r <= double(t->max)))
            refuse(*t, QString::number(value, 'g', 15));
        storeInteger(*t, std::int64_t(r));
        return;
    }
    case CellKind::Bytes: {
        // Fifteen significant digits hide binary rounding noise: the sum of 0.1 and 0.2 is stored
        // as '0.3'.
        const QByteArray text = QByteArray::number(value, 'g', 15);
        store_.putBytes(t->column, text.constData(), text.size());
        return;
    }
    }
}

void StoreSink::setText(int column, const char* utf8, qsizetype length) {
    const Target* t = target(column);
    if (!t)
        return;
    if (t->kind == CellKind::Bytes) {
        store_.putBytes(t->column, utf8, length);
        return;
    }
    // A number or a date the server sent as text.
    const QByteArrayView text(utf8, length);
    bool ok = false;
    if (t->kind == CellKind::Double) {
        // Date fields accept only the ISO forms; a plain number sent as text is refused here, not
        // taken as a day count.
        if (isDateTimeType(t->type)) {
            rtl::TDateTime dt;
            if (parseIsoDateTime(text, dt)) {
                store_.putReal(t->column, dt.value());
                return;
            }
        } else {
            // Parsed with a decimal point whatever the system's locale: ' 3.5 ' is accepted, while
            // '3,5' and empty text are refused.
            const double v = text.trimmed().toDouble(&ok);
            if (ok) {
                store_.putReal(t->column, v);
                return;
            }
        }
    } else {
        // Whole numbers only, for Boolean fields too: '1' is stored, while '1.0', 'true' and empty
        // text are refused. The range is checked in storeInteger.
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (ok) {
            storeInteger(*t, v);
            return;
        }
    }
    // Reached only when no conversion succeeded, since each success has returned by now.
    refuse(*t, QString::fromUtf8(text));
}

void StoreSink::setDateTime(int column, rtl::TDateTime value) {
    const Target* t = target(column);
    if (!t)
        return;
    if (t->kind == CellKind::Double) {
        store_.putReal(t->column, value.value());
        return;
    }
    if (t->kind == CellKind::Bytes) {
        // The text stops at whole seconds; a fraction of a second is not written.
        const QByteArray text =
            rtl::toQDateTime(value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        store_.putBytes(t->column, text.constData(), text.size());
        return;
    }
    // Integer and Boolean cells take no date, and the message shows it as its underlying number.
    refuse(*t, QString::number(value.value(), 'g', 15));
}

void StoreSink::setBlob(int column, QByteArrayView bytes) {
    const Target* t = target(column);
    if (!t)
        return;
    // Raw bytes are never parsed as a number or a date, and the message gives their count in place
    // of their content.
    if (t->kind != CellKind::Bytes)
        refuse(*t, QStringLiteral("(%1 bytes)").arg(bytes.size()));
    store_.putBytes(t->column, bytes.data(), bytes.size());
}

} // namespace data::detail
