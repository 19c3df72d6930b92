// The library's entry points: C linkage, texts converted at the border, the
// work done by the project unit.
#include "module/CNmVosel.h"

#include "module/Proyecto.h"
#include "rtl/Format.h"
#include "rtl/UnicodeString.h"
#include "rtl/WideString.h"

#include <string>

namespace {

using rtl::WideString;

// A null pointer is tested first and becomes an empty text. Otherwise fromUtf16 reads up to the
// terminating zero and copies, so the caller's buffer is not needed afterwards.
QString zeroTerminated(const qti_char16* text) {
    return text ? QString::fromUtf16(text) : QString();
}

// Allocates the copy before freeing the old string, so a failed allocation leaves the caller's
// variable valid. The other order would leave it pointing at freed memory.
void assignCopy(QtiBStr* result, const char16_t* text) {
    if (!result)
        return;
    QtiBStr copy = qti_bstr_alloc(text, std::uint32_t(std::char_traits<char16_t>::length(text)));
    if (!copy)
        return; // out of memory: the caller's variable keeps what it held
    qti_bstr_free(*result);
    *result = copy;
}

// Passes out the address of the module's own constant without a copy, so there is nothing for the
// caller to free.
const qti_char16* handOut(const qti_char16** text, const char16_t* constant) {
    if (text)
        *text = constant;
    return constant;
}

// The form pointer is null before a load and after an unload, and a size that arrives then is
// dropped.
void resize(int width, int height) {
    if (CNmVosel::gFrmReporte)
        CNmVosel::gFrmReporte->CambiarTamano(width, height);
}

} // namespace

extern "C" {

QtiWindowHandle QTiLoadDll(uintptr_t, QtiBStr protocol, QtiBStr alias, QtiBStr server, QtiBStr user,
                           QtiBStr password, QtiBStr company, QtiBStr extra,
                           QtiBStr versionAndDate) {
    // The braces fill the context by position and every entry is a text, so two swapped lines
    // would still compile. Keep this order equal to the one in QTiLoadDllW.
    return QtiWindowHandle(CNmVosel::CargarDll({
        WideString::toQString(protocol),
        WideString::toQString(alias),
        WideString::toQString(server),
        WideString::toQString(user),
        WideString::toQString(password),
        WideString::toQString(company),
        WideString::toQString(extra),
        WideString::toQString(versionAndDate),
    }));
}

QtiWindowHandle QTiLoadDllW(uintptr_t, const qti_char16* protocol, const qti_char16* alias,
                            const qti_char16* server, const qti_char16* user,
                            const qti_char16* password, const qti_char16* company,
                            const qti_char16* extra, const qti_char16* versionAndDate) {
    return QtiWindowHandle(CNmVosel::CargarDll({
        zeroTerminated(protocol),
        zeroTerminated(alias),
        zeroTerminated(server),
        zeroTerminated(user),
        zeroTerminated(password),
        zeroTerminated(company),
        zeroTerminated(extra),
        zeroTerminated(versionAndDate),
    }));
}

void QTiUnLoadDll(void) {
    CNmVosel::DescargarDll();
}

void CambiarTamano(int32_t width, int32_t height) {
    resize(width, height);
}

void CambiarAltura(int32_t height) {
    // Tests the form itself instead of going through resize, which needs a width as well.
    if (CNmVosel::gFrmReporte)
        CNmVosel::gFrmReporte->CambiarAltura(height);
}

void CambiarTamanoW(QtiUStr width, QtiUStr height) {
    // The two local objects hold the references until the function ends, and give them up also
    // when a conversion below throws.
    const rtl::UnicodeString widthText = rtl::UnicodeString::retain(width);
    const rtl::UnicodeString heightText = rtl::UnicodeString::retain(height);
    // Both conversions finish before the resize, so "300" with "abc" throws without applying the
    // width.
    const int w = rtl::StrToInt(widthText.toQString());
    const int h = rtl::StrToInt(heightText.toQString());
    resize(w, h);
}

void getServerGuidNet(QtiBStr* result) {
    assignCopy(result, CNmVosel::cStServerGUIDNet);
}

void getServerNameNet(QtiBStr* result) {
    assignCopy(result, CNmVosel::cStServerNameNet);
}

void getServerPublicT(QtiBStr* result) {
    assignCopy(result, CNmVosel::cStPublicKeyToken);
}

const qti_char16* getServerGuidNetW(const qti_char16** text) {
    return handOut(text, CNmVosel::cStServerGUIDNet);
}

const qti_char16* getServerNameNetW(const qti_char16** text) {
    return handOut(text, CNmVosel::cStServerNameNet);
}

const qti_char16* getServerPublicTW(const qti_char16** text) {
    return handOut(text, CNmVosel::cStPublicKeyToken);
}

} // extern "C"
