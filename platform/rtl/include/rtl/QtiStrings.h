#ifndef QTI_STRINGS_H
#define QTI_STRINGS_H
/*
 * The two string types that cross the module's entry points, with the
 * functions a host needs to make, read and release them. Plain C, usable from
 * C and C++; the functions live in libQtiStrings.so so that a host and the
 * module share one allocator: a string made by one of them may be freed by
 * the other.
 *
 * Counted wide string (QtiBStr): a pointer to the first UTF-16 unit; the
 * 32-bit length in bytes (not units) is stored just before it, and a zero unit
 * follows the last one. The text may hold zero units of its own, so read its
 * length rather than scanning for the terminator. A null QtiBStr is a valid
 * empty text everywhere.
 *
 * Reference-counted string (QtiUStr): a pointer to the first UTF-16 unit; just
 * before it stand a signed 32-bit reference count and then the 32-bit length
 * in units (the length is the nearer of the two); a zero unit follows the
 * text. A null QtiUStr is a valid empty text everywhere. The reference count
 * is changed atomically.
 *
 * None of these functions aborts or throws: allocation failure gives null.
 */

#include <stdint.h>

#ifdef __cplusplus
typedef char16_t qti_char16;
extern "C" {
#else
#include <uchar.h>
typedef char16_t qti_char16;
#endif

#if defined(QTI_STRINGS_BUILDING)
#define QTI_STRINGS_API __attribute__((visibility("default")))
#else
#define QTI_STRINGS_API
#endif

typedef qti_char16* QtiBStr;
typedef qti_char16* QtiUStr;

/* Longest text either type holds, in UTF-16 units. */
#define QTI_STRING_MAX_UNITS 0x7FFFFFF0u

/* Allocates a counted wide string holding a copy of the `length` units at
 * `units` (which may contain zero units). `units` may be null: the text is then
 * `length` zero units. Returns null when `length` exceeds QTI_STRING_MAX_UNITS
 * or memory runs out. The caller owns the result and frees it with
 * qti_bstr_free. A length of 0 gives an allocated empty string, not null. */
QTI_STRINGS_API QtiBStr qti_bstr_alloc(const qti_char16* units, uint32_t length);

/* A new counted wide string with the same text; null for a null `text` (or
 * when memory runs out). The caller owns the result. */
QTI_STRINGS_API QtiBStr qti_bstr_copy(QtiBStr text);

/* Frees a string made by qti_bstr_alloc or qti_bstr_copy (or handed out by the
 * module). Null is ignored. */
QTI_STRINGS_API void qti_bstr_free(QtiBStr text);

/* Length in UTF-16 units; 0 for null. */
QTI_STRINGS_API uint32_t qti_bstr_length(QtiBStr text);

/* Allocates a reference-counted string holding a copy of the `length` units at
 * `units` (null `units`: zero units), with a reference count of 1 that belongs
 * to the caller. Returns null when `length` exceeds QTI_STRING_MAX_UNITS or
 * memory runs out. A length of 0 gives an allocated empty string, not null. */
QTI_STRINGS_API QtiUStr qti_ustr_alloc(const qti_char16* units, uint32_t length);

/* Takes one more reference on `text` and returns it; null is returned as is. */
QTI_STRINGS_API QtiUStr qti_ustr_addref(QtiUStr text);

/* Gives back one reference; the string is freed when the last one goes. Null
 * is ignored. */
QTI_STRINGS_API void qti_ustr_release(QtiUStr text);

/* Length in UTF-16 units; 0 for null. */
QTI_STRINGS_API uint32_t qti_ustr_length(QtiUStr text);

/* Current reference count; 0 for null. Meant for diagnostics and tests: the
 * value may change as soon as another holder adds or releases a reference. */
QTI_STRINGS_API int32_t qti_ustr_refcount(QtiUStr text);

#ifdef __cplusplus
}
#endif

#endif /* QTI_STRINGS_H */
