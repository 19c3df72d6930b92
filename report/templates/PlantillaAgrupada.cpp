#include "report/templates/PlantillaAgrupada.h"

#include "report/templates/Marco.h"
#include "rtl/Exceptions.h"

namespace Plantillas {

using reportkit::Band;
using reportkit::BandKind;
using reportkit::HAlign;
using reportkit::TextObject;
using reportkit::VAlign;

namespace {

// Type title 40 mm wide; month headings 17 x 3 mm, 10 mm down the key header,
// growing together with the total's 6 mm.
const TPlantilla::TMedidas medidas{40, 10, 3};

QStringList camposConClave(const QString& clave, const QString& nombre) {
    QStringList campos{clave,
                       nombre,
                       QStringLiteral("COD_CONC"),
                       QStringLiteral("NOM_CONC"),
                       QStringLiteral("TIP_CONC"),
                       QStringLiteral("FEC_ACUM")};
    for (int k = 1; k <= 12; ++k)
        campos << CampoMes(k);
    return campos;
}

TClaveAgrupada clave(const char16_t* sufijo, const char16_t* campoClave,
                     const char16_t* campoNombre, bool conLista, bool esquemaPorNombre,
                     const char16_t* titulo) {
    const QString s = QString::fromUtf16(sufijo);
    const QString k = QString::fromUtf16(campoClave);
    const QString n = QString::fromUtf16(campoNombre);
    return {QStringLiteral("frxRptAgr") + s,
            QStringLiteral("frxDBDtsAgr") + s,
            QStringLiteral("CdsAgr") + s,
            conLista ? camposConClave(k, n) : QStringList(),
            k,
            esquemaPorNombre ? n : k,
            QString::fromUtf16(titulo),
            n};
}

} // namespace

const TClaveAgrupada& ClaveAgrupada(TAgrupamiento pAgrupamiento) {
    static const TClaveAgrupada claves[] = {
        clave(u"Ccos", u"COD_CCOS", u"NOM_CCOS", true, true, u"Centro de Costos:"),
        clave(u"Carg", u"COD_CARG", u"NOM_CARG", false, true, u"Cargo:"),
        clave(u"Ncar", u"COD_NIVE", u"NOM_NIVE", true, false, u"Nivel de Cargo:"),
        clave(u"Crel", u"COD_CARE", u"NOM_CARE", false, false, u"Cargo Relacionado:"),
    };
    const int i = int(pAgrupamiento) - 1;
    if (i < 0 || i >= 4)
        throw rtl::Exception(
            QStringLiteral("Agrupamiento sin plantilla agrupada: %1").arg(int(pAgrupamiento)));
    return claves[i];
}

std::unique_ptr<TDataSetLink> CrearEnlace(const TClaveAgrupada& pClave, data::TDataSet& pDataSet) {
    return std::make_unique<TDataSetLink>(pClave.Enlace, pClave.Alias, &pDataSet, pClave.Campos);
}

TPlantillaAgrupada::TPlantillaAgrupada(const TClaveAgrupada& clave, TDataSetLink& datos,
                                       TDataSetLink& empresa)
    : TPlantilla(clave.Plantilla, datos, empresa)
    , clave_(clave) {
    if (datos.Alias() != clave_.Alias)
        throw rtl::Exception(QStringLiteral("%1: el enlace de datos '%2' no es '%3'")
                                 .arg(clave_.Plantilla, datos.Alias(), clave_.Alias));
    TEncabezadoPagina e;
    e.logo = {0, 0, 35, 25};
    e.empresa = {35, 5, 175, 5};
    e.titulo = {35, 10, 85, 4};
    e.textoTitulo = QStringLiteral("Nómina - Reporte Acumulado");
    e.nit = {160, 10, 50, 4};
    e.descripcion = {35, 14, 85, 4};
    e.periodo = {35, 18, 85, 4};
    e.pagina = {235, 8, 25, 3};
    e.fecha = {235, 11, 25, 3};
    e.hora = {235, 14, 25, 3};
    e.negritaPagina = false;
    AgregarEncabezadoPagina(e);
    AgregarEncabezadoClave();
    AgregarSecciones(medidas, [this](Band& fila) {
        TextObject& concepto =
            Texto(fila, QStringLiteral("MmoConcepto"), 0, 0, 39, 3,
                  Celda(QStringLiteral("COD_CONC")) + u' ' + Celda(QStringLiteral("NOM_CONC")), 6);
        concepto.hAlign = HAlign::Justify;
        concepto.canGrow = true;
    });
    AgregarPiePagina();
    Terminar(false);
}

void TPlantillaAgrupada::AgregarEncabezadoClave() {
    Band& b = report_.addBand(BandKind::GroupHeader, QStringLiteral("GroupHeader1"));
    b.height = 16;
    b.canGrow = true;
    b.startNewPage = true;
    b.condition = Ref(clave_.CampoClave);
    b.outlineText = Celda(clave_.CampoEsquema);
    const QString diez(10, u' ');
    TextObject& titulo = Texto(
        b, QStringLiteral("MmoTituloClave"), 0, 0, report_.page.contentWidth(), 9,
        diez + QStringLiteral("<b>") + clave_.Titulo + QStringLiteral("</b>") + diez +
            SinRelleno(clave_.CampoClave) + QStringLiteral(" - ") + SinRelleno(clave_.CampoNombre),
        10);
    titulo.htmlTags = true;
    titulo.vAlign = VAlign::Center;
    titulo.frame.lines = reportkit::FrameAll;
    titulo.frame.width = LineaGruesa;
    titulo.canGrow = true;
    AgregarEncabezados(b, medidas);
}

void TPlantillaAgrupada::AgregarPiePagina() {
    Band& b = report_.addBand(BandKind::PageFooter, QStringLiteral("PageFooter1"));
    b.height = 4;
    Texto(b, QStringLiteral("MmoPrograma"), 14, 0, 36, 4, QStringLiteral("QueltA: QNmVosel"), 8);
    Texto(b, QStringLiteral("MmoUsuario"), 75, 0, 36, 4, QStringLiteral("Usuario: [gStCodUsua]"),
          8);
    Texto(b, QStringLiteral("MmoFormatoFecha"), 150, 0, 30, 4, QStringLiteral("[gStDateFormat]"),
          8);
    Texto(b, QStringLiteral("MmoMarca"), 210, 0, 30, 4, QStringLiteral("Brisvane"), 8).font.italic =
        true;
}

void TPlantillaAgrupada::GroupHeader1OnBeforePrint() {
    estado_.gDoArSumIngr.fill(0.0);
    estado_.gDoArSumEgre.fill(0.0);
}

} // namespace Plantillas
