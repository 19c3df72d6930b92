#pragma once
// A print template of the report: its definition on the report kit, the
// state of its script, its links to the data it reads, its preparation and
// its preview window. The bands that the standard and the grouped templates
// share are built here, and so are the steps of their script that are the
// same in both: the type sections, the concept rows and the net line.

#include "report/agrupamientos/Agrupamientos.h"
#include "report/templates/DataSetLink.h"
#include "reportkit/Report.h"
#include "rtl/Variant.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace reportkit {
class PreviewWindow;
}

namespace Plantillas {

/// The handler a template asks for its variables: it sets `Value` for the
/// names it knows and leaves it Empty for the others.
using TGetValueEvent = std::function<void(const QString& VarName, rtl::Variant& Value)>;

/// The variables of a template's script, all zero when a preparation starts.
struct TEstadoScript {
    /// Month sums of the current key group, month k at [k - 1]: income
    /// (type "I") and every other type.
    std::array<double, 12> gDoArSumIngr{};
    std::array<double, 12> gDoArSumEgre{};
    /// Standard template: grand totals of income and of every other type over
    /// the groups printed so far.
    double gDoTotIngr = 0.0;
    double gDoTotEgre = 0.0;
};

/// A box in a band, millimetres from the band's left edge and top.
struct TCaja {
    double left = 0, top = 0, width = 0, height = 0;
};
/// The font of a text cell, in the family of every text (FuenteTextos):
/// its size in points.
struct TFuente {
    double size = 0;
    bool bold = false;
    bool italic = false;
};

/// The company's data-set link frxDBDtsGnEmpre, alias QryEmpre, over the
/// parameter form's company data set (not owned; null until it is bound):
/// COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR and PAI_EMPR.
std::unique_ptr<TDataSetLink> CrearEnlaceEmpresa(data::TDataSet* pCdsGnEmpre);

/// The data-set link of a grouping's template over its grouped data set (not
/// owned; null until it is bound): the link's name and alias, and the
/// grouping's fields and the month fields when it lists them.
std::unique_ptr<TDataSetLink> CrearEnlace(const Agrupamientos::TAgrupamiento& pAgrupamiento,
                                          data::TDataSet* pDataSet);

class TPlantilla {
public:
    virtual ~TPlantilla();
    TPlantilla(const TPlantilla&) = delete;
    TPlantilla& operator=(const TPlantilla&) = delete;

    /// Component name ("frxRptAgrCcos").
    const QString& Name() const { return name_; }
    reportkit::Report& Report() { return report_; }
    const reportkit::Report& Report() const { return report_; }
    /// The script's variables as the last preparation left them.
    const TEstadoScript& Estado() const { return estado_; }

    /// The get-value handler (the data module's), asked for every name of a
    /// cell before the template's own variables.
    TGetValueEvent OnGetValue;

    /// Prepares every page from the beginning: the script's variables start
    /// at zero and nothing of an earlier preparation is kept. Throws
    /// rtl::Exception for what the kit refuses (a field the data set lacks)
    /// and whatever a handler throws.
    reportkit::PreparedReport PrepareReport();

    /// Prepares the template and shows the pages in its preview window, made
    /// on the first showing and kept by the template (a top-level window,
    /// zoom 100 %, the export settings of frxPDFExport and frxXLSXExport1,
    /// page setup preparing the template again, its commands run as handlers
    /// of the module, vcl::guard); the last prepared report is replaced.
    /// Needs a QApplication.
    void ShowReport();
    /// The preview window of the last showing; nullptr before the first.
    reportkit::PreviewWindow* PreviewWindow() const { return preview_.get(); }

    /// Layout of the parts that differ between the standard and the grouped
    /// templates.
    struct TMedidas {
        double anchoTipo; // width of the type section's title cell
        double topMeses;  // top of the heading row in the key header
        double altoMes;   // height of a month heading cell
    };

    /// Where the page header's cells go. Title, description and period
    /// stand one under the other from the box `titulos` (each as high as
    /// it), and so do page, date and time from the box `pagina`.
    struct TEncabezadoPagina {
        TCaja logo, empresa, nit, titulos, pagina;
        QString textoTitulo;
        bool negritaPagina = false; // page, date and time in bold and vertically centred
    };

protected:
    /// The template of `agrupamiento`, named as it says. `datos` is the link
    /// of the rows the template walks, which must carry the grouping's alias
    /// (else rtl::Exception), `empresa` the company's (alias QryEmpre);
    /// neither is owned.
    TPlantilla(const Agrupamientos::TAgrupamiento& agrupamiento, TDataSetLink& datos,
               TDataSetLink& empresa);

    // Building ---------------------------------------------------------------
    /// The page header PageHeader1 (27 mm). The company's name and the title,
    /// description and period grow with their text, and each cell moves down
    /// below a grown one over it, so a long description never prints over the
    /// period.
    void AgregarEncabezadoPagina(const TEncabezadoPagina& e);
    /// A text cell of `band` in the box and the font given.
    reportkit::TextObject& Texto(reportkit::Band& band, const QString& name, const TCaja& caja,
                                 const QString& text, const TFuente& fuente);
    /// A cell of the page footer's one line: 4 mm high at the band's top.
    static TCaja CajaPie(double left, double width) {
        return {.left = left, .width = width, .height = 4};
    }
    static constexpr TFuente LetraPie{.size = 8};
    /// The expression of a field of the template's data: Alias."FIELD".
    QString Ref(const QString& field) const;
    /// The bracketed field, as a cell shows it: [Alias."FIELD"].
    QString Celda(const QString& field) const { return QLatin1Char('[') + Ref(field) + u']'; }
    /// The bracketed field without the blanks that pad a fixed-width text at
    /// its end ("ADM   " prints "ADM").
    QString SinRelleno(const QString& field) const {
        return QStringLiteral("[TRIMRIGHT(<") + Ref(field) + QStringLiteral(">)]");
    }
    /// The twelve month headings and "TOTAL" at `top` of the key header:
    /// one row of cells (FilaEncabezados) that grow together to the tallest
    /// and move down together below a grown cell.
    void AgregarEncabezados(reportkit::Band& band, const TMedidas& m);
    /// The row number of the heading row in the key header, after any line
    /// of cells above it.
    static constexpr int FilaEncabezados = 10;
    /// An amount cell: right-aligned, vertically centred, one line that
    /// never breaks inside the number, in a smaller size when the amount is
    /// wider than the cell.
    static reportkit::TextObject& Importe(reportkit::TextObject& t);
    /// Type group header, data row, type group footer and key group footer,
    /// with their handlers; the key group header must have been added
    /// before. `conceptos` adds the row's concept cells, after its background
    /// and before its amounts.
    void AgregarSecciones(const TMedidas& m,
                          const std::function<void(reportkit::Band&)>& conceptos);
    /// Binds the key group header's handler and declares the variable list;
    /// called by the derived constructors once every band is there.
    void Terminar(bool estandar);

    // Script -------------------------------------------------------------------
    /// The value a cell would show for a name: the get-value handler's, else
    /// the template's variable; Empty when neither knows it.
    rtl::Variant Valor(const QString& name) const;
    /// A field of the current row of the template's data.
    rtl::Variant Campo(const QString& field) const { return datos_.fieldValue(field); }
    bool EsIngreso() const;

    virtual void GroupHeader1OnBeforePrint() = 0;
    void GroupHeader2OnBeforePrint();
    void MasterData1OnBeforePrint();
    /// The type total and the net amounts are published as the template's
    /// variables gDoTotMes, gDoNetMes1 to gDoNetMes12 and gDoNetMes, which
    /// their cells show by FormatFloat "#,##0.00".
    void GroupFooter1OnBeforePrint();
    void GroupFooter2OnBeforePrint();
    /// Run at the start of every preparation, before any band.
    virtual void ReiniciarScript();

    reportkit::Report report_;
    TEstadoScript estado_;
    TDataSetLink& datos_;
    TDataSetLink& empresa_;

private:
    /// Fills the row's background on odd rows of the data band.
    void SombrearFila();

    QString name_;
    double sumaTipo_ = 0.0; // total of the current type section
    reportkit::TextObject* fondo_ = nullptr;
    reportkit::TextObject* tipo_ = nullptr;
    reportkit::TextObject* totalTipoEtiqueta_ = nullptr;
    std::unique_ptr<reportkit::PreviewWindow> preview_;
};

} // namespace Plantillas
