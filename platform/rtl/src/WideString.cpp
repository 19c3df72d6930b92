/*
 * Wraps a counted string that has a single owner: copying allocates a second block, moving
 * transfers the pointer and leaves null, and the destructor frees what is still held.
 */
#include "rtl/WideString.h"

#include <new>
#include <utility>

namespace rtl {

namespace {

QtiBStr allocate(const QString& text) {
    if (std::size_t(text.size()) > QTI_STRING_MAX_UNITS)
        throw std::bad_alloc();
    QtiBStr s = qti_bstr_alloc(reinterpret_cast<const qti_char16*>(text.utf16()),
                               std::uint32_t(text.size()));
    if (!s)
        throw std::bad_alloc();
    return s;
}

} // namespace

WideString::WideString(const QString& text)
    : text_(allocate(text)) {}

// Takes ownership without copying, so the pointer must come from the qti_bstr functions and the
// caller must not free it.
WideString WideString::adopt(QtiBStr text) noexcept {
    WideString s;
    s.text_ = text;
    return s;
}

WideString::WideString(const WideString& other)
    : text_(other.text_ ? qti_bstr_copy(other.text_) : nullptr) {
    // A null source stays null; a null copy of real text means the allocation failed.
    if (other.text_ && !text_)
        throw std::bad_alloc();
}

WideString& WideString::operator=(const WideString& other) {
    if (this != &other) {
        // Copying first means a throwing allocation leaves this string untouched; after the swap
        // the temporary frees the old text.
        WideString copy(other);
        std::swap(text_, copy.text_);
    }
    return *this;
}

WideString::WideString(WideString&& other) noexcept
    : text_(std::exchange(other.text_, nullptr)) {}

WideString& WideString::operator=(WideString&& other) noexcept {
    if (this != &other) {
        qti_bstr_free(text_);
        text_ = std::exchange(other.text_, nullptr);
    }
    return *this;
}

WideString::~WideString() {
    qti_bstr_free(text_);
}

// The caller now owns the pointer and must hand it to qti_bstr_free.
QtiBStr WideString::release() noexcept {
    return std::exchange(text_, nullptr);
}

QString WideString::toQString(QtiBStr text) {
    if (!text)
        return QString();
    return QString::fromUtf16(text, qsizetype(qti_bstr_length(text)));
}

} // namespace rtl
