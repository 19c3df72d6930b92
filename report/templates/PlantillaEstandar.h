#pragma once
// The standard print template frxRptEstandar: one page per employee and
// contract with a framed block of their data, the amounts by concept type and
// the net line; then a summary page with the grand totals, followed by the
// signatures read from the signature file.

#include "report/templates/Plantilla.h"

#include <memory>

namespace reportkit {
class RichTextObject;
}

namespace Plantillas {

class TPlantillaEstandar : public TPlantilla {
public:
    /// The template of the standard grouping `agrupamiento` (by employee and
    /// contract), which must outlive it. `datos` must carry its alias,
    /// `empresa` QryEmpre; neither link is owned.
    TPlantillaEstandar(const Agrupamientos::TAgrupamiento& agrupamiento, TDataSetLink& datos,
                       TDataSetLink& empresa);

    /// Shown in bold in the place of the signatures when the signature file
    /// cannot be read or is no valid RTF, followed by the reason.
    static QString MensajeFirmasIlegibles();

protected:
    /// Employee group header: the position line follows 'Incluye Cargo', the
    /// month sums of the group that ended join the grand totals and start
    /// again from zero, and the leaving date shows for an inactive contract.
    void GroupHeader1OnBeforePrint() override;
    /// Report summary: the last group joins the grand totals.
    void ReportSummary1OnBeforePrint();
    /// Signatures: the file named by gStDirFirm, when there is one.
    void Child1OnBeforePrint();
    void ReiniciarScript() override;

private:
    void AgregarEncabezadoEmpleado();
    void AgregarResumen();
    void AgregarPiePagina();
    /// The group of a row: employee code and contract number.
    rtl::Variant ClaveGrupo() const;
    /// Adds the month sums of the group that ended to the grand totals and
    /// empties them.
    void AcumularTotales();
    void PublicarTotales();

    reportkit::TextObject* memo25_ = nullptr;
    reportkit::TextObject* memo32_ = nullptr;
    reportkit::RichTextObject* richFirmas_ = nullptr;
};

} // namespace Plantillas
