#pragma once
// The report's parameter window, the window the host embeds: company (from
// the base form), period, source, grouping and options; the query grid
// bound to the chosen grouping's query; the record-count label.

#include "baseform/TfrmFormaReporte.h"
#include "rtl/DateTime.h"

#include <QString>

#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace data {
class SClientDataSet;
}
namespace vcl {
class TRadioGroup;
}
namespace Upararep {
class TQaFecha;
}
namespace DNmVosel {
class TArInMeses;
}

namespace UNmVosel {

// Globals of the unit, False, 0 or empty at load.
extern bool gBoIncFirm;         ///< "Incluye Firmas" is ticked
extern bool gBoIncSuel;         ///< "Incluye Sueldo" is ticked
extern bool gBoIncCarg;         ///< "Incluye Cargo" is ticked
extern QString gStFirmas;       ///< the signature file's text (VerificaArchivoFirmas)
extern std::int16_t gSmOpcRpt;  ///< report option: always 0, per employee
extern std::int16_t gSmIndEmpr; ///< attribute of the chosen company (at each company change)
extern QString gStMascEmpl;     ///< zeros as many as the country's employee-code digits

class TFrmNmVosel : public Upararep::TfrmFormaReporte {
    Q_OBJECT

public:
    /// The window with its controls; the data module must exist already
    /// (its queries get this form's remote server).
    TFrmNmVosel();
    ~TFrmNmVosel() override;

    // --- Handlers -----------------------------------------------------------
    // Published: invokable by name through the meta-object, as the form
    // resource binds them.
    /// The creation sequence: bind QryPreno, program code, the base form's
    /// creation, source "Prenómina", the current month as period, the SQL of
    /// the grouping, CdsReporte's indexes, InicializarSQL, the grid's width,
    /// gBoIncCarg False, the data module to the base form.
    Q_INVOKABLE void FormCreate(vcl::TObject* Sender) override;
    /// Centres PnlOkCancel in ScBFrm (a negative left when ScBFrm is narrower).
    Q_INVOKABLE void FormResize();
    /// The base form's handler, then the company lookups: payroll parameters,
    /// lateness group, the country's digits of employee codes (gStMascEmpl)
    /// and the company attribute (gSmIndEmpr). A failure keeps both values.
    Q_INVOKABLE void cmbEmpresaChange(vcl::TObject* Sender) override;
    Q_INVOKABLE void CmbOrigenClick(vcl::TObject* Sender);
    Q_INVOKABLE void RdgAgrupamientoClick(vcl::TObject* Sender);
    Q_INVOKABLE void EdtFecInicChange(vcl::TObject* Sender);
    Q_INVOKABLE void EdtFecFinaChange(vcl::TObject* Sender);
    Q_INVOKABLE void QaFecha1Click(vcl::TObject* Sender);
    Q_INVOKABLE void QaFecha2Click(vcl::TObject* Sender);
    Q_INVOKABLE void ChkIncFirmClick(vcl::TObject* Sender);
    Q_INVOKABLE void ChkIncSuelClick(vcl::TObject* Sender);
    Q_INVOKABLE void ChkIncCargClick(vcl::TObject* Sender);
    /// Shows the signature dialog while "Incluye Firmas" is ticked.
    Q_INVOKABLE void SpdBttnFirmasClick(vcl::TObject* Sender);
    /// The print layout's printer-setup dialog.
    Q_INVOKABLE void PrepararPgina1Click(vcl::TObject* Sender);
    /// Before every query: reads the period (LeerPeriodo), refuses one of
    /// more than 365 days, sets FECINIC and FECFINA of DBQbe1's data set.
    Q_INVOKABLE void DBQbe1SetupParametros();
    /// The report command of the preview and print buttons and menu items:
    /// reads the period (LeerPeriodo), fills the month table (LlenarMeses),
    /// empties and indexes the grouped data set of the chosen grouping, has
    /// the data module group the amounts of its query into it and shows the
    /// grouping's template in the preview window. While the amounts are
    /// grouped the company list, the report's controls, the buttons, the
    /// menus and the commands of the previews left open are disabled: the
    /// window stays responsive, but nothing that would change, reopen or
    /// prepare from the data in use can start. An unload asked for meanwhile
    /// cancels it at the grouping's next message pump.
    Q_INVOKABLE void BitBtnReporte(vcl::TObject* Sender);

    // --- Operations ---------------------------------------------------------
    /// Reads the period from the edits (a text that does not convert keeps
    /// the period's date, or refuses when `pBoValidar`), sets the source
    /// table, has the data module rebuild the grouping's SQL and binds the
    /// grid and DBQbe1 to the grouping's query.
    void InicializarSQL(bool pBoValidar);
    /// The period from the edits into gDtFecInic and gDtFecFina (a text that
    /// is no date reads as today); a start after the end moves the focus to
    /// EdtFecInic and refuses. Shared by the query and the report command.
    void LeerPeriodo();
    QString NomProg() const;
    QString CodUsua() const;
    /// Reads the signature file into gStFirmas (its lines joined by blanks)
    /// when it exists and "Incluye Firmas" is ticked; true when the text is
    /// not empty. Bytes that are not text of the system's encoding are read
    /// as Latin-1. A read error throws.
    Q_INVOKABLE bool VerificaArchivoFirmas(const QString& pStNomArch);
    void VerOrden() {}

    // --- Components ---------------------------------------------------------
    QFrame* Panel1;
    QLabel* Label4;
    QComboBox* CmbOrigen;
    QLabel* Label2;
    QLineEdit* EdtFecInic;
    Upararep::TQaFecha* QaFecha1;
    QLabel* Label3;
    QLineEdit* EdtFecFina;
    Upararep::TQaFecha* QaFecha2;
    QCheckBox* ChkIncFirm;
    QToolButton* SpdBttnFirmas;
    QCheckBox* ChkIncSuel;
    QCheckBox* ChkIncCarg;
    vcl::TRadioGroup* RdgAgrupamiento;
    QLabel* LblNroRegi;
    std::unique_ptr<data::SClientDataSet> QryPermiso;
    std::unique_ptr<data::SClientDataSet> QryTemporal;

    /// The signature file chosen in the signature dialog; empty until then.
    QString gStDirFirm;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SincronizarFecha(QObject* pCtrl);
};

/// The module's reference to its parameter form, set while the module is loaded.
extern TFrmNmVosel* FrmNmVosel;

/// The report command's month table for the period from `pDtInicio` to
/// `pDtFin`: every entry 0, then from entry 1 on each calendar month from
/// the start's month to the end's, years left out. A period over more than
/// the twelve month columns refuses (cStPeriodoExcedeMeses, with the number
/// of months) and leaves the table as it was.
void LlenarMeses(DNmVosel::TArInMeses& pArInMeses, rtl::TDateTime pDtInicio, rtl::TDateTime pDtFin);
/// "El periodo del reporte abarca %1 meses y el reporte tiene 12 columnas de
/// meses. Por Favor Verifique las fechas."
extern const QString cStPeriodoExcedeMeses;

} // namespace UNmVosel
