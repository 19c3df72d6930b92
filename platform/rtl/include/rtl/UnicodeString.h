#pragma once
// rtl::UnicodeString: holds one reference on a reference-counted UTF-16
// string (QtiUStr), the text type that CambiarTamanoW receives.

#include "rtl/QtiStrings.h"

#include <QString>

namespace rtl {

class UnicodeString {
public:
    /// Holds nothing: a null string, read as empty text.
    UnicodeString() = default;
    /// A new string with the text and a reference count of 1, held by this
    /// object. Throws std::bad_alloc when it cannot be allocated.
    explicit UnicodeString(const QString& text);
    /// Takes a reference of its own on a string someone else holds (for the
    /// length of a call, say); null is allowed.
    static UnicodeString retain(QtiUStr text) noexcept;

    /// Copies share the string and take one more reference.
    UnicodeString(const UnicodeString& other) noexcept;
    UnicodeString& operator=(const UnicodeString& other) noexcept;
    UnicodeString(UnicodeString&& other) noexcept;
    UnicodeString& operator=(UnicodeString&& other) noexcept;
    /// Releases the reference held.
    ~UnicodeString();

    QtiUStr get() const noexcept { return text_; }
    QString toQString() const;

private:
    QtiUStr text_ = nullptr;
};

} // namespace rtl
