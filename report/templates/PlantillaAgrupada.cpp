/*
 * Defines the template for groupings that have a key: a framed key title with month headings on a
 * new page, concept rows, and a page footer. The constructor assembles the bands in print order
 * using the shared builders of TPlantilla, which also supply the sums and the net line. This class
 * adds the key header's handler, which clears the month sums that the shared row handler fills and
 * the key footer reads.
 */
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
const TPlantilla::TMedidas medidas{.anchoTipo = 40, .topMeses = 10, .altoMes = 3};

// The three title cells stand at 10, 14 and 18 mm and end at 22 mm, beside the 25 mm logo. They
// reach 120 mm across, so they stay clear of the tax number cell that starts at 160 mm.
const TPlantilla::TEncabezadoPagina encabezado{
    .logo = {.left = 0, .top = 0, .width = 35, .height = 25},
    .empresa = {.left = 35, .top = 5, .width = 175, .height = 5},
    .nit = {.left = 160, .top = 10, .width = 50, .height = 4},
    .titulos = {.left = 35, .top = 10, .width = 85, .height = 4},
    .pagina = {.left = 235, .top = 8, .width = 25, .height = 3},
    .textoTitulo = QStringLiteral("Nómina - Reporte Acumulado"),
    .negritaPagina = false,
};

// The key of a grouping that is one; no grouped template shows another.
const Agrupamientos::TClave& claveDe(const Agrupamientos::TAgrupamiento& agrupamiento) {
    // Runs in the initializer list, before clave_ is bound, so a grouping without a key throws
    // instead of being dereferenced. The result refers into the grouping itself, not to a copy.
    if (!agrupamiento.Clave)
        throw rtl::Exception(
            QStringLiteral("Agrupamiento sin plantilla agrupada: %1").arg(agrupamiento.Item));
    return *agrupamiento.Clave;
}

} // namespace

TPlantillaAgrupada::TPlantillaAgrupada(const Agrupamientos::TAgrupamiento& agrupamiento,
                                       TDataSetLink& datos, TDataSetLink& empresa)
    : TPlantilla(agrupamiento, datos, empresa)
    , clave_(claveDe(agrupamiento)) {
    // The key header must be added before AgregarSecciones, which looks it up to attach the key
    // footer. Terminar comes last because it binds the handler to a band that has to exist
    // already.
    AgregarEncabezadoPagina(encabezado);
    AgregarEncabezadoClave();
    AgregarSecciones(medidas, [this](Band& fila) {
        TextObject& concepto =
            Texto(fila, QStringLiteral("MmoConcepto"), {.width = 39, .height = 3},
                  Celda(QStringLiteral("COD_CONC")) + u' ' + Celda(QStringLiteral("NOM_CONC")),
                  {.size = 6});
        concepto.hAlign = HAlign::Justify;
        concepto.canGrow = true;
    });
    AgregarPiePagina();
    Terminar(false);
}

void TPlantillaAgrupada::AgregarEncabezadoClave() {
    Band& b = report_.addBand(BandKind::GroupHeader, QStringLiteral("GroupHeader1"));
    // 16 mm is the 10 mm above the heading row plus the 6 mm TOTAL cell. The title takes the first
    // 9 mm, leaving a 1 mm gap.
    b.height = 16;
    b.canGrow = true;
    b.startNewPage = true;
    b.condition = Ref(clave_.Campo.Nombre);
    // The outline entry shows the key's name under the NombreClave scheme and the key field itself
    // under any other. The group condition uses the key field in both cases.
    b.outlineText =
        Celda(clave_.Esquema == Agrupamientos::TEsquema::NombreClave ? clave_.Nombre.Nombre
                                                                     : clave_.Campo.Nombre);
    const QString diez(10, u' ');
    TextObject& titulo = Texto(b, QStringLiteral("MmoTituloClave"),
                               {.width = report_.page.contentWidth(), .height = 9},
                               diez + QStringLiteral("<b>") + clave_.Titulo +
                                   QStringLiteral("</b>") + diez + SinRelleno(clave_.Campo.Nombre) +
                                   QStringLiteral(" - ") + SinRelleno(clave_.Nombre.Nombre),
                               {.size = 10});
    // The title text carries <b> tags around clave_.Titulo, so tag handling has to be on for the
    // heading to print bold instead of showing the tags.
    titulo.htmlTags = true;
    titulo.vAlign = VAlign::Center;
    titulo.frame.lines = reportkit::FrameAll;
    titulo.frame.width = LineaGruesa;
    titulo.canGrow = true;
    AgregarEncabezados(b, medidas);
}

void TPlantillaAgrupada::AgregarPiePagina() {
    // The four cells span 14 to 50, 75 to 111, 150 to 180 and 210 to 240 mm, so a wider cell has
    // to fit the gap before its neighbour.
    Band& b = report_.addBand(BandKind::PageFooter, QStringLiteral("PageFooter1"));
    b.height = 4;
    Texto(b, QStringLiteral("MmoPrograma"), CajaPie(14, 36), QStringLiteral("QueltA: QNmVosel"),
          LetraPie);
    Texto(b, QStringLiteral("MmoUsuario"), CajaPie(75, 36), QStringLiteral("Usuario: [gStCodUsua]"),
          LetraPie);
    Texto(b, QStringLiteral("MmoFormatoFecha"), CajaPie(150, 30), QStringLiteral("[gStDateFormat]"),
          LetraPie);
    Texto(b, QStringLiteral("MmoMarca"), CajaPie(210, 30), QStringLiteral("Brisvane"),
          {.size = 8, .italic = true});
}

void TPlantillaAgrupada::GroupHeader1OnBeforePrint() {
    // Clears the two month arrays and leaves the other members of estado_ alone. Without this, the
    // net line of the second key would include the amounts of the first.
    estado_.gDoArSumIngr.fill(0.0);
    estado_.gDoArSumEgre.fill(0.0);
}

} // namespace Plantillas
