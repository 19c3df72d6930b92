/*
 * Builds the report's data module and wires its events. The constructor ties each row of the
 * grouping table to its query, data set and template, has the queries defined, then attaches the
 * handlers. From then on data set events drive the code: opening or closing a query writes the
 * record count on the parameter form, and calculating a row fetches the employee's name through
 * QryEmple. Components are found by name, and an unknown name throws.
 */
#include "report/DNmVosel.h"

#include "report/UNmVosel.h"
#include "shared/AbrirConsulta.h"
#include "vcl/Application.h"

#include <QLabel>

#include <stdexcept>

namespace DNmVosel {

TDtmNmVosel* DtmNmVosel = nullptr;

rtl::TDateTime gDtFecInic;
rtl::TDateTime gDtFecFina;
QString gStTablaAcum;

const QString cStNroRegistros = QStringLiteral("Nro. de Registros Seleccionados : ");

namespace {

void mostrarRegistros(const QString& texto) {
    // Queries may open or close while there is no form; the text is then dropped.
    if (UNmVosel::FrmNmVosel)
        UNmVosel::FrmNmVosel->LblNroRegi->setText(texto);
}

// The components of type T the grouping table names: one for each grouping
// to which `nombre` gives a name.
template <class T, class F> std::vector<std::unique_ptr<T>> componentes(F nombre) {
    std::vector<std::unique_ptr<T>> c;
    for (const Agrupamientos::TAgrupamiento& a : Agrupamientos::Tabla()) {
        // An empty name makes no component, so positions need not match grouping indexes: if row 0
        // has no Clave, element 0 belongs to a later row. Hence the lookups by name.
        if (const QString n = nombre(a); !n.isEmpty())
            c.push_back(std::make_unique<T>(n));
    }
    return c;
}

// The reference returned survives growth of the vector, since each component has its own
// allocation.
template <class T>
T& porNombre(const std::vector<std::unique_ptr<T>>& componentes, const QString& nombre) {
    for (const std::unique_ptr<T>& c : componentes) {
        if (c->Name() == nombre)
            return *c;
    }
    throw std::logic_error("the data module has no component " + nombre.toStdString());
}

} // namespace

// Both lists must exist before reference members such as QryAgrCcos and CdsAgrCcos, whose
// initializers search them. The declaration order in the class ensures this, not the order written
// here.
TDtmNmVosel::TDtmNmVosel()
    : consultasAgrupadas_(componentes<data::SClientDataSet>(
          [](const Agrupamientos::TAgrupamiento& a) { return a.Clave ? a.Consulta : QString(); }))
    , datosAgrupados_(componentes<data::TClientDataSet>(
          [](const Agrupamientos::TAgrupamiento& a) { return a.Datos; })) {
    setObjectName(QStringLiteral("DtmNmVosel"));
    // A key grouping's query is its own; the standard grouping's is the
    // standard query, which the window shows as well.
    for (const Agrupamientos::TAgrupamiento& a : Agrupamientos::Tabla())
        agrupamientos_.push_back({a, consultaLlamada(a.Consulta), datosAgrupados(a.Datos),
                                  plantillas_.Plantilla<Plantillas::TPlantilla>(a.Plantilla)});
    definirConsultas();
    definirAgrupamiento();
    definirConsultasExcel();

    // The inner lambda copies `h` and `this`, so it may outlive this local but not the module.
    const auto handler = [this](void (TDtmNmVosel::*h)(data::TDataSet&)) {
        return [this, h](data::TDataSet& ds) {
            (this->*h)(ds);
        };
    };
    // The record-count label follows the query the window shows.
    for (const TPiezasAgrupamiento& a : agrupamientos_) {
        a.Consulta.AfterOpen = handler(&TDtmNmVosel::QryPrenoAfterOpen);
        a.Consulta.AfterClose = handler(&TDtmNmVosel::QryPrenoAfterClose);
    }
    for (data::SClientDataSet* q : {&QryAcumu, &QryHacum})
        q->AfterOpen = handler(&TDtmNmVosel::QryPrenoAfterOpen);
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
        // Cleared on every query, set or not; this body runs before any member is destroyed.
        q->BeforeOpen = nullptr;
        q->AfterOpen = nullptr;
        q->AfterClose = nullptr;
        q->OnCalcFields = nullptr;
    }
    liberarExportacion();
}

// Kept by hand: a query member left out here gets no remote server, keeps its handlers at
// destruction and is not found by consultaLlamada.
std::vector<data::SClientDataSet*> TDtmNmVosel::consultas() {
    std::vector<data::SClientDataSet*> q{
        &QryEmple,           &QryConce,    &QryNmHsuel, &QryNmContr,  &QryAcumu,
        &QryHacum,           &QryNmPropaR, &QryGnPapai, &QryAgrRepor, &QryNmHicar,
        &QryCargoAcumuPreno, &QryPreno,    &QryNmPropa, &QryEmpPreno, &QryDpreno,
        &QryNmParco,         &QryNmBepro,  &QryNmPcesa, &QryMinutard, &QryNmEntid};
    for (const std::unique_ptr<data::SClientDataSet>& c : consultasAgrupadas_)
        q.push_back(c.get());
    return q;
}

// Reads the names of the query members themselves, so call it only once all are constructed, as
// the constructor's body does; member initializers use consultaAgrupada instead.
data::SClientDataSet& TDtmNmVosel::consultaLlamada(const QString& nombre) {
    for (data::SClientDataSet* q : consultas()) {
        if (q->Name() == nombre)
            return *q;
    }
    throw std::logic_error("the data module has no query " + nombre.toStdString());
}

data::SClientDataSet& TDtmNmVosel::consultaAgrupada(const QString& nombre) {
    return porNombre(consultasAgrupadas_, nombre);
}

data::TClientDataSet& TDtmNmVosel::datosAgrupados(const QString& nombre) {
    return porNombre(datosAgrupados_, nombre);
}

const TDtmNmVosel::TPiezasAgrupamiento* TDtmNmVosel::Agrupamiento(int index) const {
    // With five groupings, 4 is the last valid index; -1 and 5 give null.
    if (index < 0 || index >= int(agrupamientos_.size()))
        return nullptr;
    return &agrupamientos_[std::size_t(index)];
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

// The values go to QryEmple in the order company, employee. The blank is added even beside an
// empty part: "AB" and "" give "AB" with a blank after it.
void TDtmNmVosel::nombreEmpleado(data::TDataSet& DataSet, const QString& pStCampoEmpleado,
                                 const QString& pStCampoNombre) {
    const int empresa = vcl::Application().Tag();
    const double empleado = DataSet.FieldByName(pStCampoEmpleado).AsFloat();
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
