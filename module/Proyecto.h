#pragma once
// The project unit behind the entry points: the load (connection context,
// extra parameters, server identity, the five objects), the unload, and the
// module's second reference to the parameter form.

#include "baseform/TfrmFormaReporte.h"

#include <QString>
#include <QWidget>

namespace CNmVosel {

// Identity of the report's application server.
inline constexpr char16_t cStServerGUID[] = u"{D49079FD-7226-4FC0-A9AE-1CAAB9AA1706}";
inline constexpr char16_t cStServerName[] = u"QNmVosel.QNmVoselDmr";
inline constexpr char16_t cStServerGUIDNet[] = u"{CA1AD007-E0C2-40CC-96ED-90868A07D600}";
inline constexpr char16_t cStServerNameNet[] = u"QNmVoselBD.QNmVosel";
inline constexpr char16_t cStPublicKeyToken[] = u"5a0d27c4b91f6e02";

/// The parameter form while the module is loaded, null otherwise; the sizing
/// entry points act on it.
extern Upararep::TfrmFormaReporte* gFrmReporte;

/// The arguments of a load call, arguments 2 to 9 in order.
struct TContextoCarga {
    QString pStProtocolo;
    QString pStAliasCnx;
    QString pStParSrv;
    QString pStParUsu;
    QString pStParPas;
    QString pStParEmp;
    QString pStParHpv;
    QString pStVersionFecha; // "version;date"
};

/// Loads the module and returns the parameter window's handle. While loaded,
/// changes nothing and returns the same handle. After a load that failed half
/// way it creates only the objects still missing. Throws rtl::Exception when
/// the host has no QApplication or calls off its user-interface thread, while
/// an unload waits (see DescargarDll), and passes on whatever an object's
/// creation throws.
WId CargarDll(const TContextoCarga& contexto);

/// Closes and frees the five objects, print layout first and data module
/// last; each step only when its object exists, so a second unload does
/// nothing. Asked for while a handler of the module runs (the host closes
/// from inside a message pump or a modal dialog of one), it frees nothing
/// under it: the parameter window is hidden and taken out of the host's
/// window at once, the running command is cancelled at its next message
/// pump, and the objects are freed from the event loop once it has returned.
void DescargarDll();

/// Creates the five objects that do not exist yet, through the application
/// object, data module first and print layout last; then sets gFrmReporte.
void CrearFormas();

/// Splits the extra-parameter text into Upararep::gSlParams (a new list in
/// place of the old one): entries are separated by runs of blanks, and a
/// double-quoted part is one entry with its inner blanks kept (a quote inside
/// a word ends the word and opens such a part). Then every entry whose first
/// three letters are "AND" in any case leaves the list, and
/// Upararep::gStParHpv becomes the first of them in text order, or empty.
/// `pStTexto` is consumed: it ends empty (it may be gStParHpv itself).
void SepararParametros(QString& pStTexto);

/// The host's "version;date" text split at its first semicolon: the version
/// before it, the date after it (further semicolons belong to the date). A
/// text without a semicolon is all version, with an empty date.
void SepararVersionFecha(const QString& pStVersionFecha, QString& pStVersion, QString& pStFecha);

} // namespace CNmVosel
