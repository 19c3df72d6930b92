#pragma once
// The report's data module: the source queries the parameter window filters
// and shows, the lookups and scratch queries, and (from the grouping, the
// templates and the export on) the grouped data sets and print templates.
//
// Its pieces live in files by concern: DNmVosel.cpp (construction and the
// handlers), DNmVoselConsultas.cpp (the definitions of the queries: texts,
// parameters, fields), DNmVoselSQL.cpp (the source queries' text and order).

#include "data/ClientDataSet.h"
#include "data/SClientDataSet.h"
#include "rtl/DateTime.h"

#include <QObject>
#include <QString>

namespace data {
class IRemoteServer;
}

namespace DNmVosel {

/// The report period, written by the parameter form; 0 until its creation.
extern rtl::TDateTime gDtFecInic;
extern rtl::TDateTime gDtFecFina;
/// The source table: "nm_preno", "nm_acumu" or "nm_hacum"; empty before the
/// parameter form first sets it.
extern QString gStTablaAcum;

/// "Nro. de Registros Seleccionados : ", the record-count label's prefix.
extern const QString cStNroRegistros;
/// The order of the standard query.
extern const QString cStOrdenEstandar;

class TDtmNmVosel : public QObject {
    Q_OBJECT

public:
    /// Every query closed, with its provider, text, parameters and fields;
    /// none has a remote server until AsignarServidorRemoto.
    TDtmNmVosel();
    /// Frees the components without running their close handlers.
    ~TDtmNmVosel() override;

    // --- Handlers (each receives the data set that raised the event) -------
    /// Employee name of the row being calculated: APE_EMPL, a blank and
    /// NOM_EMPL of the lookup QryEmple for the company (the application's
    /// Tag) and the row's cod_empl, into DtfNmbEmple (cut to 51 characters).
    /// The lookup is sent only when company or employee differ from its
    /// last open. Its failures go on to whatever made the row calculate.
    void QryPrenoCalcFields(data::TDataSet& DataSet);
    /// The parameter form's LblNroRegi shows cStNroRegistros and the row count.
    void QryPrenoAfterOpen(data::TDataSet& DataSet);
    /// Fixes the standard query's order before every open (FijarOrden).
    void QryPrenoBeforeOpen(data::TDataSet& DataSet);
    /// As QryPrenoCalcFields for QryNmPropaR: COD_EMPL into DtfNomEmpl (70).
    void QryNmPropaRCalcFields(data::TDataSet& DataSet);
    /// The parameter form's LblNroRegi shows cStNroRegistros and 0.
    void QryPrenoAfterClose(data::TDataSet& DataSet);

    /// Rebuilds the text of the query of the grouping selected in the
    /// parameter form (RdgAgrupamiento) for the source table `pStTabla` and
    /// leaves that query closed; an index outside 0 to 4 changes nothing.
    void GenerarSQL(const QString& pStTabla);
    /// The query of grouping `index` (0 QryPreno, 1 QryAgrCcos, 2 QryAgrCarg,
    /// 3 QryAgrNcar, 4 QryAgrCrel); null outside 0 to 4.
    data::SClientDataSet* ConsultaAgrupamiento(int index);

    /// Every query of the module reaches the application server through
    /// `server` (the parameter form's connection); not owned, null unlinks.
    void AsignarServidorRemoto(data::IRemoteServer* server);

    // --- The month-by-concept layout's lookups (DNmVoselBuscar.cpp) --------
    /// Runs `pStSQL` on the parameter form's scratch data set QryTemporal:
    /// closes it, sets the text, gives `pArValores[i]` to its parameter i
    /// (from 0, in order of first occurrence in the text; each takes the
    /// value's type), opens it. `pVaResultado` gets the first column of the
    /// first row, or Null without rows; QryTemporal stays open on that row
    /// for the caller to read further columns. A value without a parameter
    /// at its position throws "List index out of bounds", after the close
    /// and the new text; errors of the server go to the caller.
    void Buscar(const QString& pStSQL, const std::vector<rtl::Variant>& pArValores,
                rtl::Variant& pVaResultado);

    // --- Components, in the order of the form resource ----------------------
    data::SClientDataSet QryEmple{QStringLiteral("QryEmple")};
    data::SClientDataSet QryConce{QStringLiteral("QryConce")};
    data::SClientDataSet QryNmHsuel{QStringLiteral("QryNmHsuel")};
    data::SClientDataSet QryNmContr{QStringLiteral("QryNmContr")};
    data::SClientDataSet QryAcumu{QStringLiteral("QryAcumu")};
    data::SClientDataSet QryHacum{QStringLiteral("QryHacum")};
    /// Rows of the month-by-concept layout (its fields come with the layout).
    data::TClientDataSet CdsReporte{QStringLiteral("CdsReporte")};
    data::SClientDataSet QryNmPropaR{QStringLiteral("QryNmPropaR")};
    data::SClientDataSet QryGnPapai{QStringLiteral("QryGnPapai")};
    data::SClientDataSet QryAgrCcos{QStringLiteral("QryAgrCcos")};
    data::SClientDataSet QryAgrCarg{QStringLiteral("QryAgrCarg")};
    data::SClientDataSet QryAgrNcar{QStringLiteral("QryAgrNcar")};
    data::SClientDataSet QryAgrRepor{QStringLiteral("QryAgrRepor")};
    data::SClientDataSet QryAgrCrel{QStringLiteral("QryAgrCrel")};
    data::SClientDataSet QryNmHicar{QStringLiteral("QryNmHicar")};
    data::SClientDataSet QryCargoAcumuPreno{QStringLiteral("QryCargoAcumuPreno")};
    data::SClientDataSet QryPreno{QStringLiteral("QryPreno")};
    data::SClientDataSet QryNmPropa{QStringLiteral("QryNmPropa")};
    data::SClientDataSet QryEmpPreno{QStringLiteral("QryEmpPreno")};
    data::SClientDataSet QryDpreno{QStringLiteral("QryDpreno")};
    data::SClientDataSet QryNmParco{QStringLiteral("QryNmParco")};
    data::SClientDataSet QryNmBepro{QStringLiteral("QryNmBepro")};
    data::SClientDataSet QryNmPcesa{QStringLiteral("QryNmPcesa")};
    data::SClientDataSet QryMinutard{QStringLiteral("QryMinutard")};
    data::SClientDataSet QryNmEntid{QStringLiteral("QryNmEntid")};
    // The grouped data sets (CdsRptEstandar, CdsAgrCcos, CdsAgrCarg,
    // CdsAgrNcar, CdsAgrCrel) and the print templates join with the grouping.

private:
    /// Every remote query of the module, in component order.
    std::vector<data::SClientDataSet*> consultas();
    /// Texts, parameters and fields of the source queries and their lookups
    /// (DNmVoselConsultas.cpp).
    void definirConsultas();
    /// CdsReporte's fields and index (it is active from here on, empty) and
    /// the salary and position queries of the layout (DNmVoselConsultasRpt.cpp).
    void definirConsultasRpt();
    /// Cuts the command text of `pCdsDatos` at its first "ORDER BY" (letter
    /// case ignored) and appends `pStOrden` directly.
    void FijarOrden(data::SClientDataSet& pCdsDatos, const QString& pStOrden);
    /// The employee-name lookup shared by the two calculated-field handlers.
    void nombreEmpleado(data::TDataSet& DataSet, const QString& pStCampoEmpleado,
                        const QString& pStCampoNombre);
};

/// The module's reference to its data module, set while the module is loaded.
extern TDtmNmVosel* DtmNmVosel;

/// The standard query's text for the source table (eleven lines, each ending
/// in one blank) and a grouped query's text (index 1 to 4) for it upper-cased.
QStringList TextoEstandar(const QString& pStTabla);
QString TextoAgrupado(int pInIndice, const QString& pStTabla);

} // namespace DNmVosel
