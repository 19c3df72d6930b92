/*
 * Wraps a reference-counted string in a value type whose copies share one block. Copying adds a
 * reference, moving hands it over and leaves null behind, and the destructor gives it back, so
 * each non-null handle accounts for one reference.
 */
#include "rtl/UnicodeString.h"

#include <new>
#include <utility>

namespace rtl {

UnicodeString::UnicodeString(const QString& text) {
    if (std::size_t(text.size()) > QTI_STRING_MAX_UNITS)
        throw std::bad_alloc();
    text_ = qti_ustr_alloc(reinterpret_cast<const qti_char16*>(text.utf16()),
                           std::uint32_t(text.size()));
    if (!text_)
        throw std::bad_alloc();
}

// Adds a reference of its own; the caller keeps the one it had and must still release it.
UnicodeString UnicodeString::retain(QtiUStr text) noexcept {
    UnicodeString s;
    s.text_ = qti_ustr_addref(text);
    return s;
}

UnicodeString::UnicodeString(const UnicodeString& other) noexcept
    : text_(qti_ustr_addref(other.text_)) {}

UnicodeString& UnicodeString::operator=(const UnicodeString& other) noexcept {
    if (this != &other) {
        // Two handles on one block with count 2 go to 3 and back to 2, so the block outlives the
        // assignment.
        qti_ustr_addref(other.text_);
        qti_ustr_release(text_);
        text_ = other.text_;
    }
    return *this;
}

UnicodeString::UnicodeString(UnicodeString&& other) noexcept
    : text_(std::exchange(other.text_, nullptr)) {}

UnicodeString& UnicodeString::operator=(UnicodeString&& other) noexcept {
    if (this != &other) {
        qti_ustr_release(text_);
        text_ = std::exchange(other.text_, nullptr);
    }
    return *this;
}

UnicodeString::~UnicodeString() {
    qti_ustr_release(text_);
}

QString UnicodeString::toQString() const {
    if (!text_)
        return QString();
    return QString::fromUtf16(text_, qsizetype(qti_ustr_length(text_)));
}

} // namespace rtl
