/*
 * Gathers the origin table, period and grouping of the month-by-concept payroll report, queries
 * the rows and shows them in a preview. Choosing an origin or a grouping leads to InicializarSQL,
 * which regenerates the SQL and points the grid and DBQbe1 at that grouping's query; DBQbe1 takes
 * its dates through DBQbe1SetupParametros. BitBtnReporte then reads the period again, fills the
 * month columns, has the data module group the queried rows into a second data set and shows the
 * grouping's template. The period and the origin table are globals of DNmVosel, and the check
 * boxes are mirrored in globals of this namespace. DtmNmVosel must exist before FormCreate runs,
 * because from there on it is used without a null check.
 */
#include "report/UNmVosel.h"

#include "baseform/TQADBQbe.h"
#include "baseform/TQNotas.h"
#include "baseform/TQaFecha.h"
#include "baseform/TQueltaDBgrid.h"
#include "baseform/Upararep.h"
#include "data/SClientDataSet.h"
#include "report/DNmVosel.h"
#include "report/RNmVosel.h"
#include "report/UFirma.h"
#include "report/agrupamientos/Agrupamientos.h"
#include "reportkit/PreviewWindow.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/MessageValue.h"
#include "shared/AbrirConsulta.h"
#include "shared/UGnLibre.h"
#include "vcl/Controls.h"
#include "vcl/Events.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStringDecoder>
#include <QToolButton>

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace UNmVosel {

using namespace Upararep;
using DNmVosel::DtmNmVosel;
using DNmVosel::gDtFecFina;
using DNmVosel::gDtFecInic;
using DNmVosel::gStTablaAcum;

TFrmNmVosel* FrmNmVosel = nullptr;

// These three mirror the check boxes through their toggled handlers, so a box changed from code
// updates its flag as well.
bool gBoIncFirm = false;
bool gBoIncSuel = false;
bool gBoIncCarg = false;
// Text of the signature file joined into one line; VerificaArchivoFirmas clears it on entry and
// refills it.
QString gStFirmas;
std::int16_t gSmOpcRpt = 0;
// Set together with gStMascEmpl in cmbEmpresaChange, for the company in use.
std::int16_t gSmIndEmpr = 0;
QString gStMascEmpl;

namespace {

// The source tables of CmbOrigen's items.
const char16_t* const kTablas[] = {u"nm_preno", u"nm_acumu", u"nm_hacum"};

// Margins of Panel1 in the scroll box (anchored left, top and right).
constexpr int kIzquierdaPanel = 8;
// With the area at its minimum width of 825 the panel becomes 825 - 8 - 3 = 814 wide; eventFilter
// does this sum on each resize.
constexpr int kDerechaPanel = 3;

QLabel* etiqueta(const QString& texto, int left, int top, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->move(left, top);
    l->adjustSize();
    return l;
}

QCheckBox* casilla(const QString& texto, const QString& nombre, int left, int top,
                   QWidget* parent) {
    auto* c = new QCheckBox(texto, parent);
    c->setObjectName(nombre);
    c->setGeometry(left, top, 97, 17);
    return c;
}

} // namespace

TFrmNmVosel::TFrmNmVosel() {
    setObjectName(QStringLiteral("FrmNmVosel"));
    setWindowTitle(
        QStringLiteral("GESTION ADMON. REC. HUMANOS - Nómina - Reporte Acumulado Mes Concepto"));
    // The globals outlive a form, so a new one starts by dropping whatever an earlier instance
    // left in them.
    gBoIncFirm = gBoIncSuel = gBoIncCarg = false;
    gStFirmas.clear();
    gSmOpcRpt = gSmIndEmpr = 0;
    gStMascEmpl.clear();

    QWidget* area = ScBFrm->widget();
    area->setMinimumSize(825, 390);
    // Panel1 follows the width of this inner widget, not of the window, so its resize events are
    // watched through eventFilter.
    area->installEventFilter(this);

    Panel1 = new QFrame(area);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setGeometry(8, 9, 817, 113);

    Label4 = etiqueta(QStringLiteral("Origen de Datos  "), 8, 8, Panel1);
    CmbOrigen = new QComboBox(Panel1);
    CmbOrigen->setObjectName(QStringLiteral("CmbOrigen"));
    CmbOrigen->addItems({QStringLiteral("Prenómina"), QStringLiteral("Acumulados"),
                         QStringLiteral("Histórico Acumulados")});
    // No origin is selected until FormCreate picks the first; the handlers test for an index below
    // 0 before they regenerate the SQL.
    CmbOrigen->setCurrentIndex(-1);
    CmbOrigen->setGeometry(8, 24, 145, 21);

    Label2 = etiqueta(QStringLiteral("Fecha Inicial"), 160, 8, Panel1);
    EdtFecInic = new QLineEdit(Panel1);
    EdtFecInic->setObjectName(QStringLiteral("EdtFecInic"));
    // The tag pairs an edit with its picker: 1 for the initial date, 2 for the final one.
    // SincronizarFecha finds the counterpart by this number alone, so both controls of a pair must
    // carry the same tag.
    vcl::SetTag(EdtFecInic, 1);
    EdtFecInic->setGeometry(160, 24, 73, 21);
    QaFecha1 = new TQaFecha(Panel1);
    QaFecha1->setObjectName(QStringLiteral("QaFecha1"));
    QaFecha1->SetTag(1);
    QaFecha1->setGeometry(232, 21, 28, 28);

    Label3 = etiqueta(QStringLiteral("Fecha Final"), 272, 8, Panel1);
    EdtFecFina = new QLineEdit(Panel1);
    EdtFecFina->setObjectName(QStringLiteral("EdtFecFina"));
    vcl::SetTag(EdtFecFina, 2);
    EdtFecFina->setGeometry(272, 24, 73, 21);
    QaFecha2 = new TQaFecha(Panel1);
    QaFecha2->setObjectName(QStringLiteral("QaFecha2"));
    QaFecha2->SetTag(2);
    QaFecha2->setGeometry(344, 21, 28, 28);

    ChkIncFirm =
        casilla(QStringLiteral("Incluye Firmas"), QStringLiteral("ChkIncFirm"), 384, 10, Panel1);
    SpdBttnFirmas = new QToolButton(Panel1);
    SpdBttnFirmas->setObjectName(QStringLiteral("SpdBttnFirmas"));
    SpdBttnFirmas->setAutoRaise(true);
    SpdBttnFirmas->setText(QStringLiteral("…"));
    SpdBttnFirmas->setToolTip(QStringLiteral("Editar Parametro Firmas"));
    SpdBttnFirmas->setGeometry(480, 10, 18, 19);
    // Visible only while ChkIncFirm is checked; ChkIncFirmClick switches it.
    SpdBttnFirmas->hide();
    ChkIncSuel =
        casilla(QStringLiteral("Incluye Sueldo"), QStringLiteral("ChkIncSuel"), 384, 26, Panel1);
    ChkIncCarg =
        casilla(QStringLiteral("Incluye Cargo"), QStringLiteral("ChkIncCarg"), 384, 42, Panel1);

    RdgAgrupamiento = new vcl::TRadioGroup(Panel1);
    RdgAgrupamiento->setObjectName(QStringLiteral("RdgAgrupamiento"));
    RdgAgrupamiento->setTitle(QStringLiteral(" Agrupamiento del reporte "));
    RdgAgrupamiento->SetColumns(3);
    QStringList agrupamientos;
    // The items keep the order of the table, because the selected index is later used as it stands
    // to look up the grouping, both in Agrupamientos and in the data module.
    for (const Agrupamientos::TAgrupamiento& a : Agrupamientos::Tabla())
        agrupamientos << a.Item;
    RdgAgrupamiento->SetItems(agrupamientos);
    // Selected before the events are bound below, so RdgAgrupamientoClick does not run during
    // construction.
    RdgAgrupamiento->SetItemIndex(0);
    RdgAgrupamiento->setGeometry(8, 56, 641, 49);

    // Each call places its second widget right after its first, so the calls must follow the chain
    // from ChkIncFirm to ChkIncCarg.
    setTabOrder(ChkIncFirm, CmbOrigen);
    setTabOrder(CmbOrigen, EdtFecInic);
    setTabOrder(EdtFecInic, EdtFecFina);
    setTabOrder(EdtFecFina, ChkIncSuel);
    setTabOrder(ChkIncSuel, RdgAgrupamiento);
    setTabOrder(RdgAgrupamiento, ChkIncCarg);

    LblNroRegi = new QLabel(QStringLiteral("LblNroRegi"), area);
    LblNroRegi->setObjectName(QStringLiteral("LblNroRegi"));
    LblNroRegi->setGeometry(8, 128, 400, 16);

    QryPermiso = std::make_unique<data::SClientDataSet>(QStringLiteral("QryPermiso"));
    QryPermiso->SetProviderName(QStringLiteral("DtsPPermiso"));
    QryPermiso->SetSAuditFields(true);
    QryTemporal = std::make_unique<data::SClientDataSet>(QStringLiteral("QryTemporal"));
    QryTemporal->SetProviderName(QStringLiteral("DtsPTemporal"));
    for (data::SClientDataSet* q : {QryPermiso.get(), QryTemporal.get()})
        q->SetRemoteServer(ServidorRemoto());

    // Settings of the inherited components.
    DBQbe1->SetTag(1);
    DBQbe1->ExcluirCampos() = {QStringLiteral("COD_EMPR"), QStringLiteral("TIP_CONC"),
                               QStringLiteral("NOM_CONC")};
    DBQbe1->OnSetupParametros = [this] {
        DBQbe1SetupParametros();
    };
    BitBtnPrelimin->setDefault(false);
    DBGFrm->setGeometry(8, 145, 817, 198);
    PnlOkCancel->setGeometry(184, 349, 390, PnlOkCancel->height());
    DCOMCnction.SetServerGUID(QStringLiteral("{D49079FD-7226-4FC0-A9AE-1CAAB9AA1706}"));
    DCOMCnction.SetServerName(QStringLiteral("QNmVosel.QNmVoselDmr"));
    NotasQuelta->SetTituloForma(QStringLiteral("Acumulado Mes Concepto"));
    NotasQuelta->SetForma(QStringLiteral("FrmNmVosel"));
    Label1->setEnabled(false);
    Label1->hide();
    EdtTitulo->setEnabled(false);
    EdtTitulo->hide();
    EdtTitulo->setFocusPolicy(Qt::NoFocus);
    // Hands this form's server to the data module's queries; the destructor takes it back.
    if (DtmNmVosel)
        DtmNmVosel->AsignarServidorRemoto(ServidorRemoto());

    // Bound last, once the controls exist and have their starting values. The signals differ:
    // activated reports only a choice by the user, while textChanged and toggled also fire when
    // code changes the control, and the handlers below count on that.
    vcl::bindEvent(this, &TfrmFormaReporte::OnResize, this, &TFrmNmVosel::FormResize);
    vcl::bindEvent(CmbOrigen, &QComboBox::activated, this, &TFrmNmVosel::CmbOrigenClick);
    vcl::bindEvent(RdgAgrupamiento, &vcl::TRadioGroup::OnClick, this,
                   &TFrmNmVosel::RdgAgrupamientoClick);
    vcl::bindEvent(EdtFecInic, &QLineEdit::textChanged, this, &TFrmNmVosel::EdtFecInicChange);
    vcl::bindEvent(EdtFecFina, &QLineEdit::textChanged, this, &TFrmNmVosel::EdtFecFinaChange);
    vcl::bindEvent(QaFecha1, &TQaFecha::OnClick, this, &TFrmNmVosel::QaFecha1Click);
    vcl::bindEvent(QaFecha2, &TQaFecha::OnClick, this, &TFrmNmVosel::QaFecha2Click);
    vcl::bindEvent(ChkIncFirm, &QCheckBox::toggled, this, &TFrmNmVosel::ChkIncFirmClick);
    vcl::bindEvent(ChkIncSuel, &QCheckBox::toggled, this, &TFrmNmVosel::ChkIncSuelClick);
    vcl::bindEvent(ChkIncCarg, &QCheckBox::toggled, this, &TFrmNmVosel::ChkIncCargClick);
    vcl::bindEvent(SpdBttnFirmas, &QToolButton::clicked, this, &TFrmNmVosel::SpdBttnFirmasClick);
    vcl::bindEvent(PrepararPgina1, &QAction::triggered, this, &TFrmNmVosel::PrepararPgina1Click);
    vcl::bindEvent(BitBtnPrelimin, &QPushButton::clicked, this, &TFrmNmVosel::BitBtnReporte);
    vcl::bindEvent(BitBtnImprimir, &QPushButton::clicked, this, &TFrmNmVosel::BitBtnReporte);
    vcl::bindEvent(PresentacinPreliminar1, &QAction::triggered, this, &TFrmNmVosel::BitBtnReporte);
    vcl::bindEvent(Imprimir1, &QAction::triggered, this, &TFrmNmVosel::BitBtnReporte);
}

TFrmNmVosel::~TFrmNmVosel() {
    // The data module outlives this form: its queries lose the server the
    // form brought, the grid lets go of them, and the templates of the
    // company's record.
    DtsFrm.SetDataSet(nullptr);
    // DBQbe1 holds its own reference to the query besides DtsFrm, so both are released.
    DBQbe1->SetDataset(nullptr);
    if (DtmNmVosel) {
        DtmNmVosel->AsignarServidorRemoto(nullptr);
        DtmNmVosel->frxDBDtsGnEmpre.SetDataSet(nullptr);
    }
}

// The query is attached and gStNombProg set before the inherited FormCreate, so both are in place
// while it runs. The dates start as the first and last day of the current month.
void TFrmNmVosel::FormCreate(vcl::TObject* Sender) {
    DtsFrm.SetDataSet(&DtmNmVosel->QryPreno);
    DBQbe1->SetDataset(&DtmNmVosel->QryPreno);
    gStNombProg = QStringLiteral("QNmVOsEL");
    TfrmFormaReporte::FormCreate(Sender);
    CmbOrigen->setCurrentIndex(0);
    gDtFecInic = UGnLibre::PrimerDiaMes(rtl::Date());
    gDtFecFina = UGnLibre::UltimoDiaMes(rtl::Date());
    // Setting the text fires textChanged, which closes the query and copies the date into the
    // picker, so the pickers need no initialisation of their own.
    EdtFecInic->setText(rtl::DateToStr(gDtFecInic));
    EdtFecFina->setText(rtl::DateToStr(gDtFecFina));
    // nm_preno is the table of origin 0, selected above.
    DtmNmVosel->GenerarSQL(QStringLiteral("nm_preno"));

    data::TIndexDefs& indices = DtmNmVosel->CdsReporte.IndexDefs();
    indices.Clear();
    // TIP_CONC is both the leading sort field and the grouping field of this index; grouping
    // levels work only on the fields an index starts with.
    indices.Add({QStringLiteral("ORDENAR_GENERAL"), QStringLiteral("TIP_CONC;COD_CONC"),
                 data::ixCaseInsensitive, QStringLiteral("TIP_CONC"), QString()});
    indices.Add({QStringLiteral("DEFAULT_EMPLEADO"),
                 QStringLiteral("COD_EMPL;NRO_CONT;TIP_CONC;COD_CONC"), data::ixCaseInsensitive,
                 QStringLiteral("TIP_CONC"), QString()});

    // setCurrentIndex does not emit activated, so the handler is called by hand to generate the
    // SQL for the selected origin and grouping.
    if (CmbOrigen->currentIndex() >= 0)
        CmbOrigenClick(CmbOrigen);
    // Leaves 8 pixels free on either side of the grid.
    DBGFrm->setGeometry(8, DBGFrm->y(), ScBFrm->width() - 16, DBGFrm->height());
    gBoIncCarg = false;
    BvAsignarRptPreview({DtmNmVosel});
}

void TFrmNmVosel::FormResize() {
    // Only the horizontal position is centred; the panel keeps its height on the form.
    PnlOkCancel->move((ScBFrm->width() - PnlOkCancel->width()) / 2, PnlOkCancel->y());
}

// The inherited handler runs first; afterwards the application's tag is read as the company code
// and the three parameter queries are opened for it.
void TFrmNmVosel::cmbEmpresaChange(vcl::TObject* Sender) {
    TfrmFormaReporte::cmbEmpresaChange(Sender);
    const rtl::Variant empresa(vcl::Application().Tag());
    UGnLibre::AbrirConsulta(DtmNmVosel->QryNmParco, {empresa});
    UGnLibre::AbrirConsulta(DtmNmVosel->QryNmPcesa, {empresa});
    UGnLibre::AbrirConsulta(DtmNmVosel->QryGnPapai, {empresa});

    QString mascara;
    const data::TField& digitos = DtmNmVosel->QryGnPapai.FieldByName(QStringLiteral("IDE_NDIG"));
    // Without a digit count for the company the mask stays empty.
    if (!digitos.IsNull())
        mascara =
            UGnLibre::RellenarTexto(std::int16_t(digitos.AsInteger()), QString(), u'D', u'0', u'D');
    const auto indicador =
        std::int16_t(CdsGnEmpre->FieldByName(QStringLiteral("IND_EMPR")).AsInteger());
    // Both globals are assigned only after every read has succeeded, so an exception above leaves
    // the previous company's pair intact and never a mix of two.
    gStMascEmpl = mascara;
    gSmIndEmpr = indicador;
}

void TFrmNmVosel::CmbOrigenClick(vcl::TObject*) {
    // Passing false lets a half-typed date go unreported here; the previous date stays in force.
    InicializarSQL(false);
}

// Closes the old grouping's query before InicializarSQL switches to the new one, then resets the
// options that depend on the grouping.
void TFrmNmVosel::RdgAgrupamientoClick(vcl::TObject*) {
    if (data::SClientDataSet* ds = DBQbe1->Dataset())
        ds->Close();
    if (CmbOrigen->currentIndex() >= 0)
        CmbOrigenClick(CmbOrigen);
    // The signatures, the salary and the position belong to the standard
    // grouping's template alone.
    const Agrupamientos::TAgrupamiento* agrupamiento =
        Agrupamientos::Agrupamiento(RdgAgrupamiento->ItemIndex());
    // A grouping without a Clave is the standard one.
    const bool estandar = agrupamiento && !agrupamiento->Clave;
    for (QCheckBox* c : {ChkIncFirm, ChkIncSuel, ChkIncCarg})
        c->setEnabled(estandar);
    // Unchecked even when the standard grouping is chosen. Each box that was checked fires
    // toggled, which clears its global and, for the signatures, hides the button.
    for (QCheckBox* c : {ChkIncFirm, ChkIncSuel, ChkIncCarg})
        c->setChecked(false);
    SpdBttnFirmas->setEnabled(estandar);
}

// Rebuilds the SQL for the selected origin and grouping and leaves the grid without rows.
// pBoValidar decides whether an unreadable date raises an exception or is ignored.
void TFrmNmVosel::InicializarSQL(bool pBoValidar) {
    const auto leer = [pBoValidar](const QLineEdit* edit, rtl::TDateTime& fecha,
                                   const QString& mensaje) {
        // An empty edit passes in both modes and leaves the stored date as it was.
        if (edit->text().isEmpty())
            return;
        rtl::TDateTime leida;
        if (!rtl::TryStrToDateTime(edit->text(), leida)) {
            if (pBoValidar)
                throw rtl::Exception(mensaje);
            return;
        }
        // A date whose value is zero or negative is ignored too, even when validating.
        if (leida.value() > 0)
            fecha = leida;
    };
    leer(EdtFecInic, gDtFecInic, QStringLiteral("Fecha Inicial no Válida. Por Favor Verifique"));
    leer(EdtFecFina, gDtFecFina, QStringLiteral("Fecha Final no Válida. Por Favor Verifique"));

    const int origen = CmbOrigen->currentIndex();
    // Without a selected origin the last table name is used again.
    if (origen >= 0 && origen < int(std::size(kTablas)))
        gStTablaAcum = QString::fromUtf16(kTablas[origen]);
    DtmNmVosel->GenerarSQL(gStTablaAcum);

    // Grid and query component must move to the same data set; with no matching grouping both keep
    // the one they had.
    if (const auto* agrupamiento = DtmNmVosel->Agrupamiento(RdgAgrupamiento->ItemIndex())) {
        DtsFrm.SetDataSet(&agrupamiento->Consulta);
        DBQbe1->SetDataset(&agrupamiento->Consulta);
    }
    DBQbe1->Inicializar(gBoUsuaAudi);
    DBQbe1->SetCodigoEmpresa(QString::number(vcl::Application().Tag()));
    // The condition is false for every row, so it asks for an empty result.
    DBQbe1->Qquery(QStringLiteral("And 1=0"));
}

// Copies a date between an edit and its picker; the type of pCtrl gives the direction. Writing the
// edit from the picker fires textChanged, which comes back here with the edit and sets the picker
// to the same date; any tag other than 1 or 2 is ignored.
void TFrmNmVosel::SincronizarFecha(QObject* pCtrl) {
    if (auto* fecha = qobject_cast<TQaFecha*>(pCtrl)) {
        // The picker's text for no date, compared in upper case; the edit then keeps what it has.
        if (rtl::UpperCase(fecha->Fecha()) == u"UNKNOWN")
            return;
        QLineEdit* edit = fecha->Tag() == 1 ? EdtFecInic : fecha->Tag() == 2 ? EdtFecFina : nullptr;
        if (edit)
            edit->setText(fecha->Fecha());
    } else if (auto* edit = qobject_cast<QLineEdit*>(pCtrl)) {
        // A blank edit does not clear the picker, which keeps its last date.
        if (rtl::Trim(edit->text()).isEmpty())
            return;
        const int tag = vcl::Tag(edit);
        TQaFecha* picker = tag == 1 ? QaFecha1 : tag == 2 ? QaFecha2 : nullptr;
        if (picker)
            picker->SetFecha(edit->text());
    }
}

void TFrmNmVosel::EdtFecInicChange(vcl::TObject*) {
    // The rows on screen belong to the previous period, so the query is closed at every change of
    // the text, even in the middle of typing.
    if (data::SClientDataSet* ds = DBQbe1->Dataset())
        ds->Close();
    SincronizarFecha(EdtFecInic);
}

void TFrmNmVosel::EdtFecFinaChange(vcl::TObject*) {
    if (data::SClientDataSet* ds = DBQbe1->Dataset())
        ds->Close();
    SincronizarFecha(EdtFecFina);
}

void TFrmNmVosel::QaFecha1Click(vcl::TObject*) {
    SincronizarFecha(QaFecha1);
}

void TFrmNmVosel::QaFecha2Click(vcl::TObject*) {
    SincronizarFecha(QaFecha2);
}

void TFrmNmVosel::ChkIncFirmClick(vcl::TObject*) {
    gBoIncFirm = ChkIncFirm->isChecked();
    SpdBttnFirmas->setVisible(ChkIncFirm->isChecked());
}

void TFrmNmVosel::ChkIncSuelClick(vcl::TObject*) {
    gBoIncSuel = ChkIncSuel->isChecked();
}

void TFrmNmVosel::ChkIncCargClick(vcl::TObject*) {
    gBoIncCarg = ChkIncCarg->isChecked();
}

void TFrmNmVosel::SpdBttnFirmasClick(vcl::TObject*) {
    if (gBoIncFirm && UFirma::FrmFirma)
        UFirma::FrmFirma->ShowModal();
}

void TFrmNmVosel::PrepararPgina1Click(vcl::TObject*) {
    if (RNmVosel::RptNmVosel)
        RNmVosel::RptNmVosel->EjecutarPrinterSetupDialog1();
}

// Stores the period from the edits. Unlike InicializarSQL, which keeps the earlier date, an empty
// or unreadable text counts as today. Equal dates pass; a start after the end moves the focus to
// EdtFecInic and throws, with both globals already overwritten.
void TFrmNmVosel::LeerPeriodo() {
    const auto leer = [](const QLineEdit* edit) {
        rtl::TDateTime fecha;
        return rtl::TryStrToDate(edit->text(), fecha) ? fecha : rtl::Date();
    };
    gDtFecInic = leer(EdtFecInic);
    gDtFecFina = leer(EdtFecFina);
    if (gDtFecInic > gDtFecFina) {
        EdtFecInic->setFocus();
        throw rtl::Exception(QStringLiteral("Inconsistencia en las fechas: La fecha inicial no "
                                            "puede superar a la fecha final..."));
    }
}

// Runs as DBQbe1's OnSetupParametros: checks the period, then fills the FECINIC and FECFINA
// parameters of the current query, which must be attached.
void TFrmNmVosel::DBQbe1SetupParametros() {
    LeerPeriodo();
    // 30.4375 days, the average month (365.25 / 12): up to 365 days pass.
    if (std::trunc(gDtFecFina - gDtFecInic) / 30.4375 > 12)
        throw rtl::Exception(
            QStringLiteral("Rango de Fechas Excede el Tope del Reporte(Periodos de 12 meses)"));
    data::SClientDataSet* ds = DBQbe1->Dataset();
    ds->ParamByName(QStringLiteral("FECINIC")).SetAsDateTime(gDtFecInic);
    ds->ParamByName(QStringLiteral("FECFINA")).SetAsDateTime(gDtFecFina);
}

const QString cStPeriodoExcedeMeses =
    QStringLiteral("El periodo del reporte abarca %1 meses y el reporte tiene 12 columnas de "
                   "meses. Por Favor Verifique las fechas.");

// Assigns a calendar month to each column, counting from 1. November 2023 to February 2024 gives
// 12 + 2 - 11 + 1 = 4 months, so columns 1 to 4 hold 11, 12, 1 and 2.
void LlenarMeses(DNmVosel::TArInMeses& pArInMeses, rtl::TDateTime pDtInicio,
                 rtl::TDateTime pDtFin) {
    const int meses = (rtl::YearOf(pDtFin) - rtl::YearOf(pDtInicio)) * 12 + rtl::MonthOf(pDtFin) -
                      rtl::MonthOf(pDtInicio) + 1;
    // The month columns hold twelve months; the first twelve of a longer
    // period would put amounts of two years in one column unannounced.
    if (meses > 12)
        throw rtl::Exception(cStPeriodoExcedeMeses.arg(meses));
    // Cleared only after the length check, so a refused period leaves the earlier columns
    // untouched; columns past the last month stay cleared.
    pArInMeses.Limpiar();
    // Stepping from the first of the month keeps a start such as 31 January from meeting a month
    // without that day.
    rtl::TDateTime cursor = UGnLibre::PrimerDiaMes(pDtInicio);
    for (int n = 1; n <= meses; ++n) {
        pArInMeses[n] = rtl::MonthOf(cursor);
        // No step past the last month: after December 9999 there is no date.
        if (n < meses)
            cursor = UGnLibre::SumaAFecha(1, u'M', cursor, false);
    }
}

namespace {

// The window's controls that start something on the data in use, disabled
// while the amounts are grouped (the grouping lets pending messages through)
// and enabled again afterwards, whatever happens. The commands of a preview
// left open by an earlier report wait as well: its page setup prepares its
// template again from the grouped data.
class ControlesEnEspera {
public:
    // Disables only what is enabled now and remembers exactly that, so a control that was already
    // disabled is not switched on at the end. The first loop stops at the first index without a
    // grouping.
    ControlesEnEspera(TFrmNmVosel& form, DNmVosel::TDtmNmVosel& datos) {
        for (int i = 0; const auto* agrupamiento = datos.Agrupamiento(i); ++i) {
            reportkit::PreviewWindow* vista = agrupamiento->Plantilla.PreviewWindow();
            if (vista && vista->commandsEnabled()) {
                vista->setCommandsEnabled(false);
                vistas_.emplace_back(vista);
            }
        }
        for (QWidget* w : std::initializer_list<QWidget*>{form.cmbEmpresa, form.Panel1,
                                                          form.PnlOkCancel, form.MainMenu1}) {
            if (w->isEnabled()) {
                w->setEnabled(false);
                controles_.emplace_back(w);
            }
        }
        for (QAction* a : {form.PresentacinPreliminar1, form.Imprimir1, form.PrepararPgina1,
                           form.Salir1, form.Notas1}) {
            if (a->isEnabled()) {
                a->setEnabled(false);
                acciones_.emplace_back(a);
            }
        }
    }
    // Also runs when the grouping throws. A control destroyed in the meantime has left a null
    // QPointer and is skipped.
    ~ControlesEnEspera() {
        for (const QPointer<QWidget>& w : controles_) {
            if (w)
                w->setEnabled(true);
        }
        for (const QPointer<QAction>& a : acciones_) {
            if (a)
                a->setEnabled(true);
        }
        for (const QPointer<reportkit::PreviewWindow>& v : vistas_) {
            if (v)
                v->setCommandsEnabled(true);
        }
    }
    // A copy would enable the controls when it is destroyed, while the original is still waiting.
    ControlesEnEspera(const ControlesEnEspera&) = delete;
    ControlesEnEspera& operator=(const ControlesEnEspera&) = delete;

private:
    std::vector<QPointer<QWidget>> controles_;
    std::vector<QPointer<QAction>> acciones_;
    std::vector<QPointer<reportkit::PreviewWindow>> vistas_;
};

} // namespace

// Both buttons and both menu actions arrive here and take the same path to the preview. The period
// and its months are checked before any report data is touched, so a refused period leaves the
// last report's rows in place.
void TFrmNmVosel::BitBtnReporte(vcl::TObject*) {
    LeerPeriodo();
    LlenarMeses(DtmNmVosel->gArInMeses, gDtFecInic, gDtFecFina);
    const int indice = RdgAgrupamiento->ItemIndex();
    const DNmVosel::TDtmNmVosel::TPiezasAgrupamiento* agrupamiento =
        DtmNmVosel->Agrupamiento(indice);
    if (!agrupamiento)
        return;

    // Only the standard grouping's data set waits for its first report to be
    // created; the others are open from the data module's creation.
    data::TClientDataSet& destino = agrupamiento->Datos;
    if (!destino.Active())
        destino.CreateDataSet();
    // Drops the rows of the previous report; the data set has to be open for this, hence the
    // creation above.
    destino.EmptyDataSet();
    const Agrupamientos::TIndice& i = agrupamiento->Definicion.Indice;
    // Clearing first keeps a second report from adding an index of the same name. SetIndexName
    // comes after the definition because it refers to it by name.
    destino.IndexDefs().Clear();
    destino.IndexDefs().Add(
        {i.Nombre, i.Campos, i.Opciones, QStringLiteral("TIP_CONC"), QString()});
    destino.SetIndexName(i.Nombre);

    // Lives until the function returns, so the controls wait through the grouping and the
    // ShowReport call. It is declared after the early return and the index setup, which need no
    // waiting.
    const ControlesEnEspera espera(*this, *DtmNmVosel);
    DtmNmVosel->AgruparDatos(std::int16_t(indice), gStTablaAcum, agrupamiento->Consulta, destino);
    // Lends the form's company record to the templates; the destructor withdraws it, since the
    // data module lives longer than the form.
    DtmNmVosel->frxDBDtsGnEmpre.SetDataSet(CdsGnEmpre.get());
    Plantillas::TPlantilla& plantilla = agrupamiento->Plantilla;
    plantilla.ShowReport();
    // The window is used without a null check, so the export options are handed over only after
    // ShowReport; before a first showing there may be no window.
    plantilla.PreviewWindow()->pdfOptions() = DtmNmVosel->frxPDFExport;
    plantilla.PreviewWindow()->xlsxOptions() = DtmNmVosel->frxXLSXExport1;
}

QString TFrmNmVosel::NomProg() const {
    return gStNombProg;
}

QString TFrmNmVosel::CodUsua() const {
    return gStCodiUsua;
}

// Loads the signature text into gStFirmas and returns true only if some text results. With the
// option off or no such file it returns false with gStFirmas empty; a file that exists but cannot
// be read throws.
bool TFrmNmVosel::VerificaArchivoFirmas(const QString& pStNomArch) {
    gStFirmas.clear();
    if (!gBoIncFirm || !QFileInfo(pStNomArch).isFile())
        return false;
    QFile archivo(pStNomArch);
    QByteArray bytes;
    if (archivo.open(QIODevice::ReadOnly))
        bytes = archivo.readAll();
    // One check covers both a failed open and a failed read, as QFile keeps the error of either.
    if (archivo.error() != QFileDevice::NoError)
        throw rtl::Exception(QStringLiteral("No se pudo leer el archivo de firmas %1: %2")
                                 .arg(rtl::MessageValue(pStNomArch), archivo.errorString()));
    QStringDecoder sistema(QStringConverter::System);
    QString texto = sistema.decode(bytes);
    // Latin-1 gives every byte a character, so this second attempt cannot fail, whatever the bytes
    // are.
    if (sistema.hasError())
        texto = QString::fromLatin1(bytes);

    // Lines end at CR LF, LF or CR; a last line break ends the last line.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Must follow the replacement of the CR LF pairs; done first, it would turn each pair into two
    // breaks and add an empty line.
    texto.replace(u'\r', u'\n');
    // Only one break is removed: "X\r\nY\r\n" becomes "X Y", while a further blank line at the end
    // leaves a trailing space.
    if (texto.endsWith(u'\n'))
        texto.chop(1);
    if (!bytes.isEmpty()) {
        const QStringList lineas = texto.split(u'\n');
        gStFirmas = lineas.join(u' ');
    }
    return !gStFirmas.isEmpty();
}

// Stretches Panel1 to the area's width less its margins and keeps its height; qMax holds the width
// at 0 for an area narrower than 11 pixels. The event still goes on to the inherited filter.
bool TFrmNmVosel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ScBFrm->widget() && event->type() == QEvent::Resize)
        Panel1->resize(qMax(0, ScBFrm->widget()->width() - kIzquierdaPanel - kDerechaPanel),
                       Panel1->height());
    return TfrmFormaReporte::eventFilter(watched, event);
}

} // namespace UNmVosel
