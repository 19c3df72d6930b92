#include "module/Proyecto.h"

#include "baseform/Upararep.h"
#include "report/DNmVosel.h"
#include "report/RNmVosel.h"
#include "report/UFirma.h"
#include "report/UNmImpre.h"
#include "report/UNmVosel.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "vcl/Application.h"

#include <QApplication>
#include <QThread>

namespace CNmVosel {

using namespace Upararep;
using DNmVosel::DtmNmVosel;
using RNmVosel::RptNmVosel;
using UFirma::FrmFirma;
using UNmImpre::FrmNmImpRe;
using UNmVosel::FrmNmVosel;

TfrmFormaReporte* gFrmReporte = nullptr;

namespace {

// Widgets made without a QApplication, or off its thread, abort the process;
// a host that does either gets told instead.
void exigirHiloDeInterfaz() {
    auto* aplicacion = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!aplicacion || QThread::currentThread() != aplicacion->thread())
        throw rtl::Exception(
            QStringLiteral("El módulo debe llamarse desde el hilo de interfaz de un programa que "
                           "ya creó su QApplication."));
}

} // namespace

void SepararParametros(QString& pStTexto) {
    // One pass over the text with a position (a copy of the rest per entry
    // would make long texts quadratic). Blanks and control characters at the
    // edges count as blanks; leading ones make no empty first entry.
    const QString texto = pStTexto;
    const auto blanco = [&texto](qsizetype i) {
        return texto[i].unicode() <= u' ';
    };
    qsizetype fin = texto.size();
    while (fin > 0 && blanco(fin - 1))
        --fin;

    QStringList lista;
    qsizetype pos = 0;
    for (;;) {
        while (pos < fin && blanco(pos))
            ++pos;
        if (pos >= fin)
            break;
        if (texto[pos] == u'"') {
            const qsizetype cierre = texto.indexOf(u'"', pos + 1);
            if (cierre < 0) {
                // Nothing closes the quote: an empty entry, and what follows
                // the quote is split as usual.
                lista.append(QString());
                pos += 1;
            } else {
                lista.append(rtl::Trim(texto.mid(pos + 1, cierre - pos - 1)));
                pos = cierre + 1;
            }
            continue;
        }
        // A word runs to a blank or to a quote, which opens a quoted part.
        qsizetype finPalabra = pos;
        while (finPalabra < fin && texto[finPalabra] != u' ' && texto[finPalabra] != u'"')
            ++finPalabra;
        lista.append(rtl::Trim(texto.mid(pos, finPalabra - pos)));
        pos = finPalabra;
    }

    // Backwards, so that the condition kept is the first one in text order.
    QString condicion;
    for (qsizetype i = lista.size() - 1; i >= 0; --i) {
        if (rtl::UpperCase(lista[i].left(3)) == u"AND")
            condicion = lista.takeAt(i);
    }
    gSlParams = std::move(lista);
    pStTexto.clear();
    gStParHpv = condicion;
}

void SepararVersionFecha(const QString& pStVersionFecha, QString& pStVersion, QString& pStFecha) {
    const qsizetype separador = pStVersionFecha.indexOf(u';');
    if (separador < 0) {
        pStVersion = pStVersionFecha;
        pStFecha.clear();
        return;
    }
    pStVersion = pStVersionFecha.left(separador);
    pStFecha = pStVersionFecha.mid(separador + 1);
}

void CrearFormas() {
    vcl::TApplication& aplicacion = vcl::Application();
    if (!DtmNmVosel)
        aplicacion.CreateForm(DtmNmVosel);
    if (!FrmNmVosel)
        aplicacion.CreateForm(FrmNmVosel);
    if (!FrmNmImpRe)
        aplicacion.CreateForm(FrmNmImpRe);
    if (!FrmFirma)
        aplicacion.CreateForm(FrmFirma);
    if (!RptNmVosel)
        aplicacion.CreateForm(RptNmVosel);
    gFrmReporte = FrmNmVosel;
}

WId CargarDll(const TContextoCarga& contexto) {
    exigirHiloDeInterfaz();
    if (gFrmReporte)
        return gFrmReporte->winId();
    if (vcl::Application().Terminated())
        throw rtl::Exception(QStringLiteral("El módulo todavía se está descargando. Cárguelo de "
                                            "nuevo cuando la descarga haya terminado."));

    gStParSrv = contexto.pStParSrv;
    gStParUsu = contexto.pStParUsu;
    gStParPas = contexto.pStParPas;
    gStParEmp = contexto.pStParEmp;
    gStParHpv = contexto.pStParHpv;
    gStAliasCnx = contexto.pStAliasCnx;
    if (!rtl::Trim(gStParHpv).isEmpty())
        SepararParametros(gStParHpv);
    gStProtocolo = contexto.pStProtocolo;

    gStServerGUID = QString::fromUtf16(cStServerGUID);
    gStServerName = QString::fromUtf16(cStServerName);
    gStServerGUIDNet = QString::fromUtf16(cStServerGUIDNet);
    gStServerNameNet = QString::fromUtf16(cStServerNameNet);
    gStPublicKeyToken = QString::fromUtf16(cStPublicKeyToken);

    SepararVersionFecha(contexto.pStVersionFecha, gStVersionCliente, gStFechaCliente);
    CrearFormas();
    return gFrmReporte->winId();
}

namespace {

void liberarFormas() {
    vcl::FreeAndNil(RptNmVosel);
    vcl::FreeAndNil(FrmFirma);
    vcl::FreeAndNil(FrmNmImpRe);
    if (FrmNmVosel) {
        FrmNmVosel->close();
        vcl::FreeAndNil(FrmNmVosel);
    }
    vcl::FreeAndNil(DtmNmVosel);
}

} // namespace

void DescargarDll() {
    gFrmReporte = nullptr;
    vcl::TApplication& aplicacion = vcl::Application();
    if (aplicacion.Running() && FrmNmVosel) {
        // The host may destroy its window as soon as this returns, and with
        // it every child: the parameter window must not be one of them
        // while a handler of it still runs.
        FrmNmVosel->hide();
        FrmNmVosel->setParent(nullptr);
    }
    aplicacion.Terminate(liberarFormas);
}

} // namespace CNmVosel
