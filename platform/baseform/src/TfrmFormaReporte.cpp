/*
 * Builds the base window of a report: menu, company selector, title, and a scroll area with the
 * grid and the buttons. The constructor only creates and connects things; FormCreate then opens
 * the connection and fills the company list, so the globals it reads have to be set before it
 * runs. The first selection and the user's later picks both go through seleccionarEmpresa, which
 * loads the company's record and passes its code on to the application tag and DBQbe1.
 */
#include "baseform/TfrmFormaReporte.h"

#include "baseform/TQADBQbe.h"
#include "baseform/TQNotas.h"
#include "baseform/TQueltaDBgrid.h"
#include "baseform/Upararep.h"
#include "data/SClientDataSet.h"
#include "rtl/Exceptions.h"
#include "vcl/Events.h"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>

namespace Upararep {

namespace {

data::IRemoteServer* gServidorSustituto = nullptr;

// Geometry of the areas, in pixels: the company row under the menu, the
// title row under it, the scroll box below both with a margin all round.
constexpr int kMargen = 7;
constexpr int kFilaEmpresa = 30;
constexpr int kFilaTitulo = 58;
constexpr int kArribaScroll = 91;
constexpr int kAbajoScroll = 8;

QPushButton* boton(const QString& texto, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    // Inside a QDialog push buttons are auto-default, and Enter typed in a field could press one
    // of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The constructor reads this pointer once, so a change reaches only the forms built afterwards;
// null brings back the shared DCOMCnction. The server is not owned here.
void SustituirServidorRemoto(data::IRemoteServer* server) {
    gServidorSustituto = server;
}

TfrmFormaReporte::TfrmFormaReporte(QWidget* parent)
    : QWidget(parent)
    , QryEmpresa(std::make_unique<data::SClientDataSet>(QStringLiteral("QryEmpresa")))
    , CdsGnEmpre(std::make_unique<data::SClientDataSet>(QStringLiteral("CdsGnEmpre")))
    , DBQbe1(new TQADBQbe(this))
    , NotasQuelta(new TQNotas(this))
    , servidor_(gServidorSustituto ? gServidorSustituto : &DCOMCnction) {
    DBQbe1->setObjectName(QStringLiteral("DBQbe1"));
    NotasQuelta->setObjectName(QStringLiteral("NotasQuelta"));
    // The forms' positions and sizes are laid out in pixels for the product's
    // small sans-serif face of 8 points; Arial (Liberation Sans here) keeps the
    // captions inside the boxes measured for it.
    QFont forma(QStringLiteral("Arial"));
    forma.setPointSize(8);
    setFont(forma);

    QryEmpresa->SetRemoteServer(servidor_);
    QryEmpresa->SetProviderName(QStringLiteral("DtsPEmpresa"));
    QryEmpresa->SetSAuditFields(true);
    QryEmpresa->SetCommandText(
        QStringLiteral("SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE ORDER BY COD_EMPR"));
    CdsGnEmpre->SetRemoteServer(servidor_);
    CdsGnEmpre->SetProviderName(QStringLiteral("DtsPGnEmpre"));
    CdsGnEmpre->SetCommandText(
        QStringLiteral("SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR, "
                       "IND_EMPR FROM GN_EMPRE WHERE COD_EMPR = :COD_EMPR"));

    MainMenu1 = new QMenuBar(this);
    QMenu* archivo = MainMenu1->addMenu(QStringLiteral("&Archivo"));
    PresentacinPreliminar1 = archivo->addAction(QStringLiteral("&Presentación Preliminar"));
    Imprimir1 = archivo->addAction(QStringLiteral("&Imprimir"));
    PrepararPgina1 = archivo->addAction(QStringLiteral("Preparar P&ágina..."));
    archivo->addSeparator();
    Salir1 = archivo->addAction(QStringLiteral("&Salir"));
    QMenu* ayuda = MainMenu1->addMenu(QStringLiteral("A&yuda"));
    Notas1 = ayuda->addAction(QStringLiteral("&Notas"));
    PresentacinPreliminar1->setObjectName(QStringLiteral("PresentacinPreliminar1"));
    Imprimir1->setObjectName(QStringLiteral("Imprimir1"));
    PrepararPgina1->setObjectName(QStringLiteral("PrepararPgina1"));

    LblEmpresa = new QLabel(QStringLiteral("Empresa"), this);
    cmbEmpresa = new QComboBox(this);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    Label1 = new QLabel(QStringLiteral("Título"), this);
    EdtTitulo = new QLineEdit(this);
    EdtTitulo->setObjectName(QStringLiteral("EdtTitulo"));

    ScBFrm = new QScrollArea(this);
    ScBFrm->setObjectName(QStringLiteral("ScBFrm"));
    ScBFrm->setWidgetResizable(true);
    ScBFrm->setFrameShape(QFrame::NoFrame);
    auto* contenido = new QWidget(ScBFrm);
    ScBFrm->setWidget(contenido);

    DBGFrm = new TQueltaDBgrid(contenido);
    DBGFrm->setObjectName(QStringLiteral("DBGFrm"));
    DBGFrm->SetDataSource(&DtsFrm);

    PnlOkCancel = new QFrame(contenido);
    PnlOkCancel->setObjectName(QStringLiteral("PnlOkCancel"));
    auto* botones = new QHBoxLayout(PnlOkCancel);
    botones->setContentsMargins(3, 3, 3, 3);
    BitBtnConsultar = boton(QStringLiteral("&Consultar"), PnlOkCancel);
    BitBtnPrelimin = boton(QStringLiteral("&Preliminar"), PnlOkCancel);
    BitBtnImprimir = boton(QStringLiteral("&Imprimir"), PnlOkCancel);
    BitBtnAyuda = boton(QStringLiteral("A&yuda"), PnlOkCancel);
    BitBtnCancelar = boton(QStringLiteral("Ca&ncelar"), PnlOkCancel);
    for (QPushButton* b :
         {BitBtnConsultar, BitBtnPrelimin, BitBtnImprimir, BitBtnAyuda, BitBtnCancelar})
        botones->addWidget(b);
    BitBtnConsultar->setObjectName(QStringLiteral("BitBtnConsultar"));
    BitBtnPrelimin->setObjectName(QStringLiteral("BitBtnPrelimin"));
    BitBtnImprimir->setObjectName(QStringLiteral("BitBtnImprimir"));
    // contenido has no layout, so the panel keeps this place when the window changes size: x from
    // 184 to 573, y from 349 to 384.
    PnlOkCancel->setGeometry(184, 349, 390, 36);

    // activated comes only from a choice by the user. setCurrentIndex does not raise it, which is
    // why FormCreate calls seleccionarEmpresa itself.
    vcl::bindEvent(cmbEmpresa, &QComboBox::activated, this, &TfrmFormaReporte::cmbEmpresaChange);
    vcl::bindEvent(BitBtnConsultar, &QPushButton::clicked, this, [this] { DBQbe1->Execute(this); });
    vcl::bindEvent(BitBtnAyuda, &QPushButton::clicked, this,
                   [this] { NotasQuelta->Mostrar(this); });
    vcl::bindEvent(Notas1, &QAction::triggered, this, [this] { NotasQuelta->Mostrar(this); });
    vcl::bindEvent(BitBtnCancelar, &QPushButton::clicked, this, &TfrmFormaReporte::cancelar);
    vcl::bindEvent(Salir1, &QAction::triggered, this, &TfrmFormaReporte::cancelar);

    resize(842, 520);
    // Qt holds back the resize event of a hidden widget until it is shown, so the first layout is
    // done by hand.
    layoutAreas();
}

// The QWidget destructor deletes the child widgets after the members of this class are gone, so
// detaching cannot wait for the grid's own destructor.
TfrmFormaReporte::~TfrmFormaReporte() {
    // The grid listens to DtsFrm and to its data set, which a report's data
    // module may keep after this form is gone.
    DBGFrm->SetDataSource(nullptr);
}

void TfrmFormaReporte::FormCreate(vcl::TObject*) {
    // A substitute server is used as it was given; only the shared connection takes its context
    // from the globals and is opened here.
    if (servidor_ == &DCOMCnction) {
        DCOMCnction.SetConnectionContext(
            {gStProtocolo, gStAliasCnx, gStParSrv, gStParUsu, gStParPas});
        DCOMCnction.Open();
    }
    // The user of the connection is the user whose code the reports print.
    gStCodiUsua = gStParUsu;
    // Open does nothing on an open data set, so closing first makes sure the list is read again.
    QryEmpresa->Close();
    QryEmpresa->Open();
    // The first company stays chosen when gStParEmp is not a number or matches no code in the
    // list.
    int elegida = 0;
    {
        // clear and the first addItem change the current index; with signals blocked nothing
        // connected to the box reacts to a half-filled list.
        const QSignalBlocker quiet(cmbEmpresa);
        cmbEmpresa->clear();
        bool porCodigo = false;
        // Codes are compared as numbers, so " 007 " asks for company 7.
        const int codigoPedido = gStParEmp.trimmed().toInt(&porCodigo);
        for (QryEmpresa->First(); !QryEmpresa->Eof(); QryEmpresa->Next()) {
            const int codigo = QryEmpresa->FieldByName(QStringLiteral("COD_EMPR")).AsInteger();
            // The count before addItem is the index this entry is about to get: with two entries
            // in the box, a match gives 2.
            if (porCodigo && codigo == codigoPedido)
                elegida = cmbEmpresa->count();
            cmbEmpresa->addItem(
                QStringLiteral("%1 - %2").arg(codigo).arg(
                    QryEmpresa->FieldByName(QStringLiteral("NOM_EMPR")).AsString().trimmed()),
                codigo);
        }
    }
    QryEmpresa->Close();
    if (cmbEmpresa->count() == 0)
        throw rtl::Exception(QStringLiteral("No hay empresas registradas en la base de datos"));
    cmbEmpresa->setCurrentIndex(elegida);
    seleccionarEmpresa(elegida);
}

// A failed change puts the box and the company data back on the previous selection, and the error
// still reaches the caller.
void TfrmFormaReporte::cmbEmpresaChange(vcl::TObject*) {
    // seleccionarEmpresa writes empresaActual_ only after the record was found, so on failure this
    // is still the last company that loaded.
    const int previa = empresaActual_;
    try {
        seleccionarEmpresa(cmbEmpresa->currentIndex());
    } catch (...) {
        const QSignalBlocker quiet(cmbEmpresa);
        cmbEmpresa->setCurrentIndex(previa);
        if (previa >= 0) {
            try {
                // The failed attempt has already closed CdsGnEmpre, so the previous company's
                // record has to be loaded again.
                seleccionarEmpresa(previa);
            } catch (...) {
                // The first failure is the one the user hears of.
            }
        }
        // The inner handler has ended by now, so this rethrows the first exception, not one from
        // the way back.
        throw;
    }
}

void TfrmFormaReporte::seleccionarEmpresa(int index) {
    if (index < 0)
        throw rtl::Exception(QStringLiteral("Seleccione una empresa"));
    const int codigo = cmbEmpresa->itemData(index).toInt();
    CdsGnEmpre->Close();
    CdsGnEmpre->ParamByName(QStringLiteral("COD_EMPR")).SetAsSmallInt(codigo);
    CdsGnEmpre->Open();
    if (CdsGnEmpre->IsEmpty())
        throw rtl::Exception(QStringLiteral("La empresa %1 no existe").arg(codigo));
    // The tag, empresaActual_ and DBQbe1 change only from here on, so a throw above leaves them on
    // the previous company.
    vcl::Application().SetTag(codigo);
    empresaActual_ = index;
    DBQbe1->SetCodigoEmpresa(QString::number(codigo));
    // Rows fetched before may belong to another company, so an open result is closed.
    if (data::SClientDataSet* ds = DBQbe1->Dataset())
        ds->Close();
}

// Only the pointers are kept; nothing here deletes the components.
void TfrmFormaReporte::BvAsignarRptPreview(const std::vector<QObject*>& pArComponentes) {
    componentesPreview_ = pArComponentes;
}

void TfrmFormaReporte::CambiarTamano(int pInAncho, int pInAlto) {
    resize(pInAncho, pInAlto);
}

void TfrmFormaReporte::CambiarAltura(int pInAlto) {
    resize(width(), pInAlto);
}

// window() is the top-level window around the form, so an embedded form closes its host's window
// and a form without a parent closes itself.
void TfrmFormaReporte::cancelar() {
    // Later, outside this handler: closing may make the host unload the
    // module and free this very form.
    QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
}

void TfrmFormaReporte::layoutAreas() {
    const int ancho = width();
    MainMenu1->setGeometry(0, 0, ancho, MainMenu1->sizeHint().height());
    LblEmpresa->setGeometry(kMargen + 1, kFilaEmpresa + 3, 60, 18);
    cmbEmpresa->setGeometry(kMargen + 64, kFilaEmpresa, 360, 24);
    Label1->setGeometry(kMargen + 1, kFilaTitulo + 3, 60, 18);
    EdtTitulo->setGeometry(kMargen + 64, kFilaTitulo, 360, 24);
    // At 842 by 520 the scroll box gets 842 - 14 = 828 by 520 - 91 - 8 = 421 pixels; qMax stops a
    // very small window from giving a negative size.
    ScBFrm->setGeometry(kMargen, kArribaScroll, qMax(0, ancho - 2 * kMargen),
                        qMax(0, height() - kArribaScroll - kAbajoScroll));
}

// The areas are placed before OnResize goes out, so its slots read the new geometry.
void TfrmFormaReporte::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutAreas();
    emit OnResize();
}

} // namespace Upararep
