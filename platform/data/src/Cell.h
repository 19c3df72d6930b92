#pragma once
// A value as indexes, filters and searches compare it: null, a number (integers,
// floats, dates as their day count, Booleans as 0 and 1) or UTF-8 bytes.

#include "data/FieldType.h"
#include "rtl/Variant.h"

#include <QByteArray>
#include <QByteArrayView>

namespace data::detail {

struct Cell {
    enum Kind : std::uint8_t { Null, Number, Text };
    Kind kind = Null;
    double number = 0;
    QByteArrayView view; // bytes held elsewhere (the record store)
    QByteArray owned;    // bytes held here; wins over view when not null

    QByteArrayView bytes() const { return owned.isNull() ? view : QByteArrayView(owned); }

    static Cell ofNumber(double v) {
        Cell c;
        c.kind = Number;
        c.number = v;
        return c;
    }
    static Cell ofView(QByteArrayView v) {
        Cell c;
        c.kind = Text;
        c.view = v;
        return c;
    }
    static Cell ofBytes(QByteArray v) {
        Cell c;
        c.kind = Text;
        c.owned = v.isNull() ? QByteArray("") : std::move(v);
        return c;
    }
};

/// Whether values of that field type compare as numbers (else as bytes).
bool comparesAsNumber(FieldType type);

/// A value converted to the comparison domain of a field of that type (a key
/// of Locate, a filter literal). Throws the variant's conversion errors.
Cell cellOf(const rtl::Variant& value, FieldType type);

/// Null first, then numbers by value or bytes by the text order.
int compareCells(const Cell& a, const Cell& b, bool caseInsensitive);

} // namespace data::detail
