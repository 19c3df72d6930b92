/*
 * Connects the report's queries to their event handlers, shows record counts on the parameter form
 * and fills in employee names. The constructor has the data sets defined before it attaches most
 * handlers, and the destructor detaches them before the data sets, being members, are destroyed.
 * In between, opening or closing a query rewrites the form's label, and each calculated row gets
 * its name through the one shared lookup, QryEmple.
 */
#include "report/DNmVosel.h"

#include "report/UNmVosel.h"
#include "shared/AbrirConsulta.h"
#include "vcl/Application.h"

#include <QLabel>

namespace DNmVosel {

TDtmNmVosel* DtmNmVosel = nullptr;

rtl::TDateTime gDtFecInic;
rtl::TDateTime gDtFecFina;
QString gStTablaAcum;

const QString cStNroRegistros = QStringLiteral("Nro. de Registros Seleccionados : ");

namespace {

// Does nothing while the parameter form does not exist, so queries can open and close without it.
void mostrarRegistros(const QString& texto) {
    if (UNmVosel::FrmNmVosel)
        UNmVosel::FrmNmVosel->LblNroRegi->setText(texto);
}

} // namespace

TDtmNmVosel::TDtmNmVosel() {
    setObjectName(QStringLiteral("DtmNmVosel"));
    definirConsultas();
    definirAgrupamiento();
    definirConsultasExcel();

    // Binds a member function to this object in the one-argument form the events take. The result
    // holds a plain pointer to this module, so it must not be called after the module is gone.
    const auto handler = [this](void (TDtmNmVosel::*h)(data::TDataSet&)) {
        return [this, h](data::TDataSet& ds) {
            (this->*h)(ds);
        };
    };
    for (data::SClientDataSet* q :
         {&QryPreno, &QryAgrCcos, &QryAgrCarg, &QryAgrNcar, &QryAgrCrel, &QryAcumu, &QryHacum})
        q->AfterOpen = handler(&TDtmNmVosel::QryPrenoAfterOpen);
    // QryAcumu and QryHacum are left out here: opening them writes their count to the label, but
    // closing them does not reset it to 0.
    for (data::SClientDataSet* q : {&QryPreno, &QryAgrCcos, &QryAgrCarg, &QryAgrNcar, &QryAgrCrel})
        q->AfterClose = handler(&TDtmNmVosel::QryPrenoAfterClose);
    for (data::SClientDataSet* q : {&QryPreno, &QryAcumu, &QryHacum})
        q->OnCalcFields = handler(&TDtmNmVosel::QryPrenoCalcFields);
    QryPreno.BeforeOpen = handler(&TDtmNmVosel::QryPrenoBeforeOpen);
    QryNmPropaR.OnCalcFields = handler(&TDtmNmVosel::QryNmPropaRCalcFields);
    definirConsultasRpt();
}

TDtmNmVosel::~TDtmNmVosel() {
    // The components go without their handlers: the label they write may be
    // gone already.
    for (data::SClientDataSet* q : consultas()) {
        // Members are destroyed after this body ends, so a close raised by their destruction would
        // otherwise still call into this module.
        q->BeforeOpen = nullptr;
        q->AfterOpen = nullptr;
        q->AfterClose = nullptr;
        q->OnCalcFields = nullptr;
    }
    liberarExportacion();
}

// Both the server assignment and the destructor walk this list, so a remote query added to the
// class must be added here too, or it gets no server and keeps its handlers during destruction.
// CdsReporte and the grouped data sets are not remote queries and stay out.
std::vector<data::SClientDataSet*> TDtmNmVosel::consultas() {
    return {&QryEmple,    &QryConce,   &QryNmHsuel,         &QryNmContr, &QryAcumu,    &QryHacum,
            &QryNmPropaR, &QryGnPapai, &QryAgrCcos,         &QryAgrCarg, &QryAgrNcar,  &QryAgrRepor,
            &QryAgrCrel,  &QryNmHicar, &QryCargoAcumuPreno, &QryPreno,   &QryNmPropa,  &QryEmpPreno,
            &QryDpreno,   &QryNmParco, &QryNmBepro,         &QryNmPcesa, &QryMinutard, &QryNmEntid};
}

void TDtmNmVosel::AsignarServidorRemoto(data::IRemoteServer* server) {
    for (data::SClientDataSet* q : consultas())
        q->SetRemoteServer(server);
}

void TDtmNmVosel::QryPrenoAfterOpen(data::TDataSet& DataSet) {
    mostrarRegistros(cStNroRegistros + QString::number(DataSet.RecordCount()));
}

void TDtmNmVosel::QryPrenoAfterClose(data::TDataSet&) {
    mostrarRegistros(cStNroRegistros + u'0');
}

void TDtmNmVosel::nombreEmpleado(data::TDataSet& DataSet, const QString& pStCampoEmpleado,
                                 const QString& pStCampoNombre) {
    const int empresa = vcl::Application().Tag();
    const double empleado = DataSet.FieldByName(pStCampoEmpleado).AsFloat();
    // The values go by position, company first and employee second. This moves QryEmple to the
    // row's employee, so other code must not count on the lookup staying where it was while rows
    // are calculated.
    UGnLibre::AbrirConsulta(QryEmple, {rtl::Variant(empresa), rtl::Variant(empleado)});
    DataSet.FieldByName(pStCampoNombre)
        .SetAsString(QryEmple.FieldByName(QStringLiteral("APE_EMPL")).AsString() + u' ' +
                     QryEmple.FieldByName(QStringLiteral("NOM_EMPL")).AsString());
}

void TDtmNmVosel::QryPrenoCalcFields(data::TDataSet& DataSet) {
    nombreEmpleado(DataSet, QStringLiteral("cod_empl"), QStringLiteral("DtfNmbEmple"));
}

void TDtmNmVosel::QryNmPropaRCalcFields(data::TDataSet& DataSet) {
    nombreEmpleado(DataSet, QStringLiteral("COD_EMPL"), QStringLiteral("DtfNomEmpl"));
}

} // namespace DNmVosel
