#pragma once
// The report's data module: the source queries the parameter window filters
// and shows, the lookups and scratch queries, and (from the grouping, the
// templates and the export on) the grouped data sets and print templates.
//
// Its pieces live in files by concern: DNmVosel.cpp (construction and the
// handlers), DNmVoselConsultas.cpp (the definitions of the queries: texts,
// parameters, fields), DNmVoselSQL.cpp (the source queries' text and order),
// DNmVoselExcel.cpp (the spreadsheet export and its quantity sums).

#include "data/ClientDataSet.h"
#include "data/SClientDataSet.h"
#include "rtl/DateTime.h"
#include "spreadsheet/Application.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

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

// --- The spreadsheet export's state (DNmVoselExcel.cpp) ---------------------
// Live from load to unload and keep their values from one run to the next;
// the data module's destruction (at unload) releases and empties them.

/// A concept of the export's income or deduction block.
struct TConNomi {
    std::int16_t CodConc = 0;
    QString NomConc;
};
using TArConNomi = std::vector<TConNomi>;

/// Sums by worksheet column: 4 to 15 the months January to December, 16 the
/// row total. Other indexes are a programming error.
class TArSumas {
public:
    static constexpr int cInPrimera = 4;
    static constexpr int cInUltima = 16;
    double& operator[](int pInColumna);
    double operator[](int pInColumna) const;
    /// Every column back to 0.
    void Limpiar() { valores_.fill(0.0); }

private:
    std::array<double, cInUltima - cInPrimera + 1> valores_{};
};

/// The spreadsheet application and the workbook of the latest export run;
/// unassigned before the first.
extern spreadsheet::Application gVaExcel;
extern spreadsheet::Workbook gVaLibro;
/// The worksheet row being written and the month-column loops' cursor.
extern std::int32_t gInFila;
extern std::int32_t gInColumna;
extern TArSumas gArIngresos;
extern TArSumas gArDescuentos;
extern TArSumas gArAportes;
extern TArSumas gArVariables;
/// The standard query's conditions on the alias A (see CondicionEstandar);
/// empty until first prepared.
extern QString gStCondicion;
/// Scratch statement text: the standard query's text upper-cased while the
/// conditions are prepared; the print layout assembles its lookups in it.
extern QString gStSQLPreno;
/// The concepts of the block DetalleExcel wrote last.
extern TArConNomi gArConceptos;
/// The export's template workbook, a drive path the spreadsheet layer maps.
extern const QString cStPlantillaExcel;

/// The conditions of the standard query's command text `pStTexto`: the
/// text, upper-cased (ASCII letters), after its first "WHERE" and before the
/// first "ORDER" that follows, with each concept join "(B.COD_EMPR =
/// A.COD_EMPR AND B.COD_CONC = A.COD_CONC) AND" (any letter case) replaced by
/// one blank. A text without "WHERE" gives `pStAnterior` unchanged. The
/// conditions keep the text's line breaks and its parameter markers (their
/// names upper-cased).
QString CondicionEstandar(const QString& pStTexto, const QString& pStAnterior);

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

    // --- The spreadsheet export (DNmVoselExcel.cpp) ------------------------
    // The export reads QryPreno (open, with the rows of the user's query),
    // QryNmParco and QryNmPcesa (open on the company), the period globals,
    // the company (the application's Tag) and the parameter form's
    // CmbOrigen. Errors of the server, the data sets and the spreadsheet
    // layer go to the caller; what was written before stays.

    /// Fills a new workbook made from cStPlantillaExcel, first sheet named
    /// "PlanillaAnualizada": income and deduction blocks from row 11, net
    /// pay, contributions per provider, quantities. Leaves the application
    /// visible with the workbook, written out in full when this returns.
    void ExportarExcel();
    /// One block: its title at row `index` ("INGRESOS " for `tipcon` "I",
    /// else "DESCUENTOS "), a row per concept of that type among QryPreno's
    /// rows (in their order) with its amounts by calendar month, its total
    /// row last, where gInFila is left. Adds into gArIngresos for "I", else
    /// into gArDescuentos. QryPreno ends on its first row.
    void DetalleExcel(const QString& tipcon, int index);
    /// Prepares, without opening, QryDpreno's sums of column `pStNomCamp` of
    /// `pStTabla` for one concept per month number, within gStCondicion;
    /// the result columns are cod_conc, mes_acum and val_acum.
    void ConsultaDetalleSQL(const QString& pStTabla, const QString& pStNomCamp, int pInCodConc,
                            rtl::TDateTime pDtFecInic, rtl::TDateTime pDtFecFina);
    /// The quantities (can_acum) of concept `pInCodConc` and of `pInCodCon1`
    /// (0: none), or of the company's lateness group when `pBoIncProt`, over
    /// every employee the standard query selects, written as sheet row
    /// `Index` (columns 4 to 16; a month without quantities shows the integer
    /// 0) and added into gArVariables.
    void DetalleVariables(int pInCodConc, int pInCodCon1, int Index, const QString& pStNomTabl,
                          bool pBoIncProt);
    /// The same quantities for one employee and contract (all of them while
    /// gSmOpcRpt is not 0), left in QryDpreno (open, on its first row; rows
    /// cod_conc, mes_acum, val_acum by month number). Prepares gStCondicion
    /// from QryPreno's command text first, so that it holds the standard
    /// query's conditions as they are now.
    void DetallePreno(int pInCodConc, int pInCodCon1, const QString& pStNomTabl, bool pBoIncProt,
                      double pExCodEmpl, const QString& pStNroCont);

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
    /// Texts, parameters and fields of the export's queries (DNmVoselExcel.cpp).
    void definirConsultasExcel();
    /// Releases the export's spreadsheet objects and empties its state.
    static void liberarExportacion();
    /// gStSQLPreno and gStCondicion from QryPreno's command text.
    void PrepararCondicion();
    /// Gives `pQry` the values (and types) of QryPreno's parameters of the
    /// same names: the conditions' own markers, the user's included.
    void asignarParametrosCondicion(data::SClientDataSet& pQry);
    /// QryDpreno closed, with the statement of the sums of `pStCampo` of
    /// `pStTabla` (alias A) per concept and month number: the company, the
    /// lines `pArFiltros`, gStCondicion. The parameters the conditions name
    /// take the standard query's values; PCODEMPR the company, FECINIC and
    /// FECFINA the period given.
    void prepararSumasPorMes(const QString& pStCampo, const QString& pStTabla,
                             const QStringList& pArFiltros, rtl::TDateTime pDtInicio,
                             rtl::TDateTime pDtFin);
    /// QryDpreno closed, given the quantities statement and its parameters,
    /// and opened; `pEmpleado` adds the lines of one employee and contract.
    void abrirCantidades(int pInCodConc, int pInCodCon1, const QString& pStNomTabl, bool pBoIncProt,
                         const std::pair<double, QString>* pEmpleado);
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
