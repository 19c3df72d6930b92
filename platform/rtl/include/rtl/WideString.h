#pragma once
// rtl::WideString: owns one counted wide string (QtiBStr), the text type of
// the entry points that hosts call with length-prefixed UTF-16.

#include "rtl/QtiStrings.h"

#include <QString>

#include <cstdint>

namespace rtl {

class WideString {
public:
    /// Holds nothing: a null string, read as empty text.
    WideString() = default;
    /// A new counted string with the text. Throws std::bad_alloc when it cannot
    /// be allocated (also for a text over QTI_STRING_MAX_UNITS units).
    explicit WideString(const QString& text);
    /// Takes ownership of `text` (which may be null).
    static WideString adopt(QtiBStr text) noexcept;

    WideString(const WideString& other);
    WideString& operator=(const WideString& other);
    WideString(WideString&& other) noexcept;
    WideString& operator=(WideString&& other) noexcept;
    ~WideString();

    QtiBStr get() const noexcept { return text_; }
    /// Gives up ownership: the caller frees the result with qti_bstr_free.
    QtiBStr release() noexcept;
    /// The address of the held pointer, for a function that stores a fresh
    /// string into a caller's variable and frees what the variable held.
    QtiBStr* address() noexcept { return &text_; }

    std::uint32_t length() const noexcept { return qti_bstr_length(text_); }
    QString toQString() const { return toQString(text_); }

    /// Reads a counted string the caller still owns; null gives empty text.
    static QString toQString(QtiBStr text);

private:
    QtiBStr text_ = nullptr;
};

} // namespace rtl
