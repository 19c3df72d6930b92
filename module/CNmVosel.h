#ifndef CNMVOSEL_H
#define CNMVOSEL_H
/*
 * Entry points of libCNmVosel.so, the report module "Reporte Acumulado Mes
 * Concepto", for the host that loads it (dlopen, then dlsym by these names).
 *
 * The host owns the QApplication: it creates it before the first call and
 * calls every entry point on its user-interface thread. Typical use:
 *
 *     uintptr_t handle = QTiLoadDllW(0, u"sqlite", u"demo.sqlite", ...);
 *     QWidget* form = QWidget::find(WId(handle));   // reparent, show
 *     CambiarTamano(width, height);                 // on every resize
 *     QTiUnLoadDll();                               // before the host's window goes
 *
 * Failures: the load, unload and CambiarTamanoW entry points report a
 * refusal by throwing a C++ exception derived from std::exception whose
 * what() is the message for the user in UTF-8; a host written in C must not
 * let those calls fail (or must call them through a C++ shim that catches).
 *
 * Strings: QtiBStr and QtiUStr are the types of rtl/QtiStrings.h, made and
 * freed with the functions of libQtiStrings.so (which the module links too,
 * so both sides use one allocator).
 */

#include "rtl/QtiStrings.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The parameter window's handle: its WId, to be found back with
 * QWidget::find. uintptr_t holds a WId on every Qt platform. */
typedef uintptr_t QtiWindowHandle;

/* Loads the module: hands over the connection context, splits the extra
 * parameters and creates the report's forms; returns the parameter window's
 * handle. `reserved` is never read. The other arguments are counted strings
 * that the module copies (it keeps no reference to them; null is an empty
 * text): protocol, connection alias, application-server host, user,
 * password, company, extra parameters (blank-separated, a double-quoted part
 * kept whole), and the host's version and date joined by a semicolon.
 * Calling it again while loaded changes nothing and returns the same handle. */
QtiWindowHandle QTiLoadDll(uintptr_t reserved, QtiBStr protocol, QtiBStr alias, QtiBStr server,
                           QtiBStr user, QtiBStr password, QtiBStr company, QtiBStr extra,
                           QtiBStr versionAndDate);

/* As QTiLoadDll, the texts being zero-terminated UTF-16; null is an empty text. */
QtiWindowHandle QTiLoadDllW(uintptr_t reserved, const qti_char16* protocol, const qti_char16* alias,
                            const qti_char16* server, const qti_char16* user,
                            const qti_char16* password, const qti_char16* company,
                            const qti_char16* extra, const qti_char16* versionAndDate);

/* Closes the parameter window and frees the module's forms. Does nothing when
 * the module is not loaded. The window must still exist: unload before the
 * host destroys the widget it reparented the window into.
 * Called while a command of the module runs (the host's window closed from
 * inside the report's message pump or one of the module's modal dialogs),
 * it returns at once and frees nothing under that command: the parameter
 * window is hidden and taken out of the host's widget, the command is
 * cancelled at its next message pump, and the forms are freed from the event
 * loop once it has returned; the parameter window's QObject::destroyed
 * signal tells the host when (a host closes its own window then). Until
 * then a load call is refused. The library is linked so that dlclose never
 * unmaps it, as code of it may still be on the stack. */
void QTiUnLoadDll(void);

/* Resize the parameter window, in pixels: width, then height. Do nothing
 * while the module is not loaded. */
void CambiarTamano(int32_t width, int32_t height);
void CambiarAltura(int32_t height);
/* As CambiarTamano, both numbers as texts (decimal, or hexadecimal after "$" or
 * "0x"), converted before anything is resized: a text that is no whole number
 * throws (the conversion error) and the window keeps its size. The module
 * holds its own reference on each text for the length of the call; the
 * caller's references are untouched. */
void CambiarTamanoW(QtiUStr width, QtiUStr height);

/* Identity of the report's application-server class: its GUID (38
 * characters with the braces), its name and its assembly's public key token.
 * `result` is the address of the caller's variable: the entry point frees
 * the string the variable holds (null or a QtiBStr) and stores a fresh copy,
 * which the caller frees with qti_bstr_free. A null `result` does nothing.
 * They work with or without a load. */
void getServerGuidNet(QtiBStr* result);
void getServerNameNet(QtiBStr* result);
void getServerPublicT(QtiBStr* result);

/* The same texts, zero-terminated, owned by the module: valid while the
 * library stays loaded; never free or change them. Each stores the address
 * into *text (when `text` is not null) and returns it. */
const qti_char16* getServerGuidNetW(const qti_char16** text);
const qti_char16* getServerNameNetW(const qti_char16** text);
const qti_char16* getServerPublicTW(const qti_char16** text);

/* Pointer types for dlsym. */
typedef QtiWindowHandle (*QTiLoadDllFn)(uintptr_t, QtiBStr, QtiBStr, QtiBStr, QtiBStr, QtiBStr,
                                        QtiBStr, QtiBStr, QtiBStr);
typedef QtiWindowHandle (*QTiLoadDllWFn)(uintptr_t, const qti_char16*, const qti_char16*,
                                         const qti_char16*, const qti_char16*, const qti_char16*,
                                         const qti_char16*, const qti_char16*, const qti_char16*);
typedef void (*QTiUnLoadDllFn)(void);
typedef void (*CambiarTamanoFn)(int32_t, int32_t);
typedef void (*CambiarAlturaFn)(int32_t);
typedef void (*CambiarTamanoWFn)(QtiUStr, QtiUStr);
typedef void (*getServerTextFn)(QtiBStr*);
typedef const qti_char16* (*getServerTextWFn)(const qti_char16**);

#ifdef __cplusplus
}
#endif

#endif /* CNMVOSEL_H */
