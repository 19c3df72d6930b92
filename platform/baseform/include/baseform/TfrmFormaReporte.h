#pragma once
// TfrmFormaReporte: the base parameter form of the reports, a top-level
// window that the host embeds in its own (it gets the window's handle from
// the load entry points and reparents the widget).
//
// It brings the company list, the chosen company's record CdsGnEmpre, the
// connection DCOMCnction, the query grid DBGFrm over DtsFrm, the
// query-by-example component DBQbe1, the scroll box ScBFrm where a report
// puts its own controls, the button panel PnlOkCancel and the menus. Buttons
// and menu items a report binds (preview, print, page setup) do nothing of
// their own; the query button runs DBQbe1, help shows the notes, cancel
// closes the window the form sits in.

#include "appserver/SDCOMConnection.h"
#include "baseform/TDataSource.h"
#include "vcl/Application.h"

#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QScrollArea;

namespace data {
class SClientDataSet;
class IRemoteServer;
} // namespace data

namespace Upararep {

class TQADBQbe;
class TQNotas;
class TQueltaDBgrid;

/// The server that forms created from now on use in place of their
/// connection DCOMCnction (which then is never opened), for programs that
/// bring their own application server; not owned, must outlive those forms.
/// Null restores the connection.
void SustituirServidorRemoto(data::IRemoteServer* server);

class TfrmFormaReporte : public QWidget {
    Q_OBJECT

public:
    /// A hidden top-level window of 842 × 520 until the host embeds and shows it.
    explicit TfrmFormaReporte(QWidget* parent = nullptr);
    ~TfrmFormaReporte() override;

    /// The creation handler, run by the application object once the form
    /// exists: FormCreate(this).
    void DoCreate() { FormCreate(this); }

    /// Connects DCOMCnction with the connection-context globals, fills the
    /// company list with every company of GN_EMPRE (code order) and chooses
    /// the company whose code gStParEmp holds, or the first one: on return
    /// Application().Tag() holds its code and CdsGnEmpre its record. Throws
    /// when the server cannot be reached or holds no company. A report's
    /// handler of this name runs in its place and calls this one.
    virtual void FormCreate(vcl::TObject* Sender);
    /// The company list changed: CdsGnEmpre opens on the company now
    /// selected, the application's Tag and DBQbe1's company code take its
    /// code and DBQbe1's data set closes (its rows belong to the previous
    /// company). When the company's record cannot be read, the list, the Tag
    /// and CdsGnEmpre go back to the previous company and the exception goes
    /// on. A report's handler of this name runs in its place and calls this one.
    virtual void cmbEmpresaChange(vcl::TObject* Sender);
    /// Keeps the components that print previews are made from (a report
    /// hands over its data module).
    void BvAsignarRptPreview(const std::vector<QObject*>& pArComponentes);
    const std::vector<QObject*>& ComponentesPreview() const { return componentesPreview_; }

    /// Resizes the form to `pInAncho` × `pInAlto` pixels (width first);
    /// values below the form's minimum size are raised to it.
    void CambiarTamano(int pInAncho, int pInAlto);
    /// Resizes the form to a height of `pInAlto` pixels, keeping its width.
    void CambiarAltura(int pInAlto);

    /// The server every data set of the form and of its report reaches:
    /// DCOMCnction unless SustituirServidorRemoto gave another at creation.
    data::IRemoteServer* ServidorRemoto() const { return servidor_; }

    // --- Components -------------------------------------------------------
    appserver::SDCOMConnection DCOMCnction;
    /// The company list: every company's code (as item data) and name.
    std::unique_ptr<data::SClientDataSet> QryEmpresa;
    /// The chosen company: COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR,
    /// PAI_EMPR and the integer attribute IND_EMPR.
    std::unique_ptr<data::SClientDataSet> CdsGnEmpre;
    TDataSource DtsFrm;
    TQADBQbe* DBQbe1;
    TQNotas* NotasQuelta;

    QMenuBar* MainMenu1;
    QAction* PresentacinPreliminar1;
    QAction* Imprimir1;
    QAction* PrepararPgina1;
    QAction* Salir1;
    QAction* Notas1;
    QLabel* LblEmpresa;
    QComboBox* cmbEmpresa;
    QLabel* Label1;
    QLineEdit* EdtTitulo;
    /// Where a report puts its controls: ScBFrm->widget() is their parent.
    QScrollArea* ScBFrm;
    TQueltaDBgrid* DBGFrm;
    QFrame* PnlOkCancel;
    QPushButton* BitBtnConsultar;
    QPushButton* BitBtnPrelimin;
    QPushButton* BitBtnImprimir;
    QPushButton* BitBtnAyuda;
    QPushButton* BitBtnCancelar;

signals:
    /// The form's size changed (its OnResize).
    void OnResize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutAreas();
    void seleccionarEmpresa(int index);
    void cancelar();

    data::IRemoteServer* servidor_;
    int empresaActual_ = -1;
    std::vector<QObject*> componentesPreview_;
};

} // namespace Upararep
