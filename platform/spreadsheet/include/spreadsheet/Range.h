#pragma once
// One cell of a worksheet and its font, as automation addresses them. Both are
// handles: copies refer to the same cell, and a handle keeps its application
// object alive. A default-constructed handle is unassigned; every member of it
// throws rtl::EVariantError.

#include "rtl/Variant.h"

#include <memory>

namespace spreadsheet {

namespace detail {
class AppState;
struct BookState;
} // namespace detail

class Font {
public:
    Font() = default;

    /// Points, 1 to 409, fractions allowed; anything else is an EOleException
    /// and leaves the size as it was. 0 until set: the workbook's default font.
    double Size() const;
    void SetSize(double points);
    bool Bold() const;
    void SetBold(bool bold);

private:
    friend class Range;
    Font(std::shared_ptr<detail::AppState> app, detail::BookState* book, int sheet, int row,
         int column);

    std::shared_ptr<detail::AppState> app_;
    detail::BookState* book_ = nullptr;
    int sheet_ = 0, row_ = 0, column_ = 0;
};

class Range {
public:
    Range() = default;

    int Row() const;
    int Column() const;

    /// The cell's value: the template's, the last one set, or Empty.
    rtl::Variant Value() const;
    /// Texts stay texts (a leading "=" makes no formula, digits make no
    /// number); integers, doubles and currency become numbers, a date a date
    /// shown in the viewer's short date format (with the time when it has
    /// one), a Boolean a logical value. Empty and Null clear the value and
    /// keep the font. Bytes are refused with an EOleException.
    void SetValue(const rtl::Variant& value);

    spreadsheet::Font Font() const;

private:
    friend class Application;
    friend class Worksheet;
    Range(std::shared_ptr<detail::AppState> app, detail::BookState* book, int sheet, int row,
          int column);

    std::shared_ptr<detail::AppState> app_;
    detail::BookState* book_ = nullptr;
    int sheet_ = 0, row_ = 0, column_ = 0;
};

} // namespace spreadsheet
