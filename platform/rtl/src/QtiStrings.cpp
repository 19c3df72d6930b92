/*
 * Allocates, measures and frees two kinds of 16-bit strings behind a C interface: one counted,
 * with a single owner, the other shared through a reference count. Both keep a header in front of
 * the units, and the pointer handed out addresses the first unit, so the functions step back from
 * it to reach the header. Lengths come from the header, so a zero unit inside the text does not
 * end it.
 */
#include "rtl/QtiStrings.h"

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cstring>

namespace {

// Counted wide string: [uint32 byte length][units...][0]
constexpr std::size_t kBStrHeader = sizeof(std::uint32_t);

// Reference-counted string: [int32 reference count][uint32 length][units...][0]
struct UStrHeader {
    std::int32_t refCount;
    std::uint32_t length;
};
// ustrHeader steps back by this size and the units start right after it, so padding here would
// shift the layout.
static_assert(sizeof(UStrHeader) == 8);

std::uint32_t* bstrHeader(QtiBStr text) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kBStrHeader);
}

UStrHeader* ustrHeader(QtiUStr text) {
    return reinterpret_cast<UStrHeader*>(reinterpret_cast<char*>(text) - sizeof(UStrHeader));
}

// Fills `length` units after `header` bytes of a fresh block, terminator included.
qti_char16* fillUnits(void* block, std::size_t header, const qti_char16* units,
                      std::uint32_t length) {
    auto* first = reinterpret_cast<qti_char16*>(static_cast<char*>(block) + header);
    // Null units ask for a zeroed buffer of the given length, not for an empty string.
    if (units)
        std::memcpy(first, units, std::size_t(length) * sizeof(qti_char16));
    else
        std::memset(first, 0, std::size_t(length) * sizeof(qti_char16));
    first[length] = 0;
    return first;
}

} // namespace

extern "C" {

QtiBStr qti_bstr_alloc(const qti_char16* units, uint32_t length) {
    // A length over the limit ends like a failed malloc: null, with nothing allocated.
    if (length > QTI_STRING_MAX_UNITS)
        return nullptr;
    // Three units take 4 + (3 + 1) * 2 = 12 bytes; the header then holds 6, the byte length
    // without the terminator.
    void* block = std::malloc(kBStrHeader + (std::size_t(length) + 1) * sizeof(qti_char16));
    if (!block)
        return nullptr;
    *static_cast<std::uint32_t*>(block) = length * std::uint32_t(sizeof(qti_char16));
    return fillUnits(block, kBStrHeader, units, length);
}

QtiBStr qti_bstr_copy(QtiBStr text) {
    if (!text)
        return nullptr;
    return qti_bstr_alloc(text, qti_bstr_length(text));
}

void qti_bstr_free(QtiBStr text) {
    if (text)
        std::free(bstrHeader(text));
}

uint32_t qti_bstr_length(QtiBStr text) {
    return text ? *bstrHeader(text) / std::uint32_t(sizeof(qti_char16)) : 0;
}

QtiUStr qti_ustr_alloc(const qti_char16* units, uint32_t length) {
    if (length > QTI_STRING_MAX_UNITS)
        return nullptr;
    void* block = std::malloc(sizeof(UStrHeader) + (std::size_t(length) + 1) * sizeof(qti_char16));
    if (!block)
        return nullptr;
    auto* header = static_cast<UStrHeader*>(block);
    header->refCount = 1;
    header->length = length;
    return fillUnits(block, sizeof(UStrHeader), units, length);
}

QtiUStr qti_ustr_addref(QtiUStr text) {
    if (text)
        std::atomic_ref<std::int32_t>(ustrHeader(text)->refCount).fetch_add(1);
    return text;
}

void qti_ustr_release(QtiUStr text) {
    if (!text)
        return;
    UStrHeader* header = ustrHeader(text);
    // The count before the subtraction decides who frees: 2 keeps the block, and the one caller
    // that sees 1 frees it, even when threads release together.
    const std::int32_t before = std::atomic_ref<std::int32_t>(header->refCount).fetch_sub(1);
    assert(before > 0 && "released a string that holds no reference");
    if (before == 1)
        std::free(header);
}

uint32_t qti_ustr_length(QtiUStr text) {
    return text ? ustrHeader(text)->length : 0;
}

int32_t qti_ustr_refcount(QtiUStr text) {
    return text ? std::atomic_ref<std::int32_t>(ustrHeader(text)->refCount).load() : 0;
}

} // extern "C"
