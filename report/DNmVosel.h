#pragma once
// The report's data module: the source queries the parameter window filters
// and shows, the lookups and scratch queries, and (from the grouping, the
// templates and the export on) the grouped data sets and print templates.
//
// Its pieces live in files by concern: DNmVosel.cpp (construction and the
// handlers), DNmVoselConsultas.cpp (the definitions of the queries: texts,
// parameters, fields), DNmVoselSQL.cpp (the source queries' text and order),
// DNmVoselExcel.cpp (the spreadsheet export and its quantity sums),
// DNmVoselAgrupar.cpp (the grouping by month and concept, the templates).

#include "data/ClientDataSet.h"
#include "data/SClientDataSet.h"
#include "report/agrupamientos/Agrupamientos.h"
#include "report/templates/Marco.h"
#include "report/templates/PlantillaAgrupada.h"
#include "report/templates/PlantillaEstandar.h"
#include "report/templates/PlantillasReporte.h"
#include "reportkit/Export.h"
#include "rtl/DateTime.h"
#include "spreadsheet/Application.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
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

/// The month table: for each of the twelve month fields, entries 1 to 12,
/// the calendar month (1 to 12) whose amounts go into it, or 0 when the
/// field has no month. All zeros at creation.
class TArInMeses {
public:
    /// `i` from 1 to 12; any other index is a programming error.
    std::int32_t& operator[](int i);
    std::int32_t operator[](int i) const;
    /// All twelve entries become 0.
    void Limpiar() { meses_.fill(0); }

private:
    std::array<std::int32_t, 12> meses_{};
};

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
    // Published: invokable by name through the meta-object, as the form
    // resource binds them.
    /// Employee name of the row being calculated: APE_EMPL, a blank and
    /// NOM_EMPL of the lookup QryEmple for the company (the application's
    /// Tag) and the row's cod_empl, into DtfNmbEmple (cut to 51 characters).
    /// The lookup is sent only when company or employee differ from its
    /// last open. Its failures go on to whatever made the row calculate.
    Q_INVOKABLE void QryPrenoCalcFields(data::TDataSet& DataSet);
    /// The parameter form's LblNroRegi shows cStNroRegistros and the row count.
    Q_INVOKABLE void QryPrenoAfterOpen(data::TDataSet& DataSet);
    /// Fixes the standard query's order before every open (FijarOrden).
    Q_INVOKABLE void QryPrenoBeforeOpen(data::TDataSet& DataSet);
    /// As QryPrenoCalcFields for QryNmPropaR: COD_EMPL into DtfNomEmpl (70).
    Q_INVOKABLE void QryNmPropaRCalcFields(data::TDataSet& DataSet);
    /// The parameter form's LblNroRegi shows cStNroRegistros and 0.
    Q_INVOKABLE void QryPrenoAfterClose(data::TDataSet& DataSet);

    /// Rebuilds the text of the query of the grouping selected in the
    /// parameter form (RdgAgrupamiento) for the source table `pStTabla` and
    /// leaves that query closed; an index outside the grouping table changes
    /// nothing.
    void GenerarSQL(const QString& pStTabla);

    /// What the module has of one grouping: its row of the grouping table,
    /// the query the parameter form filters for it (QryPreno for the
    /// standard grouping, QryAgrCcos ...), the data set its amounts are
    /// grouped into and the template that shows them.
    struct TPiezasAgrupamiento {
        const Agrupamientos::TAgrupamiento& Definicion;
        data::SClientDataSet& Consulta;
        data::TClientDataSet& Datos;
        Plantillas::TPlantilla& Plantilla;
    };
    /// The pieces of grouping `index`, as the grouping choice counts (0
    /// "Estándar" to 4 "Cargo Relacionado"); null outside the table.
    const TPiezasAgrupamiento* Agrupamiento(int index) const;

    // --- The spreadsheet export (DNmVoselExcel.cpp) ------------------------
    // The export reads QryPreno (open, with the rows of the user's query),
    // QryNmParco and QryNmPcesa (open on the company), the period globals,
    // the company (the application's Tag) and the parameter form's
    // CmbOrigen. Errors of the server, the data sets and the spreadsheet
    // layer go to the caller; what was written before stays.

    /// Published (invokable by name); no command of the module runs it.
    /// Fills a new workbook made from cStPlantillaExcel, first sheet named
    /// "PlanillaAnualizada": income and deduction blocks from row 11, net
    /// pay, contributions per provider, quantities. Leaves the application
    /// visible with the workbook, written out in full when this returns.
    Q_INVOKABLE void ExportarExcel();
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

private:
    /// The queries of the key groupings and the grouped data sets of every
    /// grouping, one of each per row of the grouping table that has one,
    /// named as the row says. The components of those names below are these.
    std::vector<std::unique_ptr<data::SClientDataSet>> consultasAgrupadas_;
    std::vector<std::unique_ptr<data::TClientDataSet>> datosAgrupados_;
    /// The one of those named `nombre`; another name is a programming error
    /// (std::logic_error).
    data::SClientDataSet& consultaAgrupada(const QString& nombre);
    data::TClientDataSet& datosAgrupados(const QString& nombre);

public:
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
    data::SClientDataSet QryAgrRepor{QStringLiteral("QryAgrRepor")};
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

    // --- Grouping by month and concept, templates (DNmVoselAgrupar.cpp) -----
    /// The queries of the key groupings, which the parameter form filters
    /// and shows when one of them is chosen (the standard grouping's is
    /// QryPreno).
    data::SClientDataSet& QryAgrCcos = consultaAgrupada(QStringLiteral("QryAgrCcos"));
    data::SClientDataSet& QryAgrCarg = consultaAgrupada(QStringLiteral("QryAgrCarg"));
    data::SClientDataSet& QryAgrNcar = consultaAgrupada(QStringLiteral("QryAgrNcar"));
    data::SClientDataSet& QryAgrCrel = consultaAgrupada(QStringLiteral("QryAgrCrel"));
    /// The grouped data sets, one per grouping. CdsRptEstandar stays
    /// closed until the report command first creates it from its fields;
    /// the other four are open and empty from the data module's creation.
    /// Every new line starts with its twelve month fields at 0.
    data::TClientDataSet& CdsRptEstandar = datosAgrupados(QStringLiteral("CdsRptEstandar"));
    data::TClientDataSet& CdsAgrCcos = datosAgrupados(QStringLiteral("CdsAgrCcos"));
    data::TClientDataSet& CdsAgrCarg = datosAgrupados(QStringLiteral("CdsAgrCarg"));
    data::TClientDataSet& CdsAgrNcar = datosAgrupados(QStringLiteral("CdsAgrNcar"));
    data::TClientDataSet& CdsAgrCrel = datosAgrupados(QStringLiteral("CdsAgrCrel"));
    /// Written by the report command before every grouping.
    TArInMeses gArInMeses;

    /// The new-record handlers the form resource names: the twelve month
    /// fields of their own data set become 0, as they do on every new line
    /// of a grouped data set.
    Q_INVOKABLE void CdsRptEstandarNewRecord(data::TDataSet& DataSet);
    Q_INVOKABLE void CdsAgrCcosNewRecord(data::TDataSet& DataSet);
    Q_INVOKABLE void CdsAgrCargNewRecord(data::TDataSet& DataSet);
    Q_INVOKABLE void CdsAgrNcarNewRecord(data::TDataSet& DataSet);
    Q_INVOKABLE void CdsAgrCrelNewRecord(data::TDataSet& DataSet);

    /// Groups the amounts of grouping `pSmRptAgr` (0 "Estándar" to 4 "Cargo
    /// Relacionado"; an index outside the table does nothing) into
    /// `pCdsAgr`, open, empty and indexed by the caller, with gArInMeses
    /// filled: the server
    /// sums VAL_ACUM of the source table `pStTabla` per line and
    /// accumulation date under the conditions of `pQryAgr`'s command text
    /// (its first WHERE up to its first ORDER BY) and the values of every
    /// parameter they name, restricted to the chosen company; the sums are
    /// added into the month fields, one line per employee, contract and
    /// concept (item 0, with the contract's pension fund) or per key and
    /// concept. `pQryAgr` is only read. Refuses, before any line is
    /// written, an amount whose month stands in no month field. The pending
    /// window messages are handled while it runs, under the SQL-wait
    /// cursor; on every exit the cursor is the default one again and the
    /// target unfiltered. Failures of the server go on unchanged; the lines
    /// posted until then stay.
    void AgruparDatos(std::int16_t pSmRptAgr, const QString& pStTabla,
                      data::SClientDataSet& pQryAgr, data::TClientDataSet& pCdsAgr);
    /// The statement AgruparDatos sends for grouping `pSmRptAgr` over the
    /// source table `pStTabla` with the WHERE part `pStWhere`; empty for an
    /// index outside the grouping table.
    static QString SentenciaAgrupada(int pSmRptAgr, const QString& pStTabla,
                                     const QString& pStWhere);
    /// The WHERE part of a command text: from its first "WHERE" to just
    /// before its first "ORDER BY" (to its end without one), found with
    /// letter case ignored, taken with the text's own letters.
    static QString ParteWhere(const QString& pStTexto);

    /// The templates' get-value handler: the variables of the templates from
    /// the report period and the parameter form's state (grouping, source,
    /// user, program, signature file, 'Incluye Cargo'); any other name
    /// leaves `Value` as it came.
    Q_INVOKABLE void frxRptAgrCcosGetValue(const QString& VarName, rtl::Variant& Value);

    /// The settings the preview's PDF and XLSX exports use.
    reportkit::PdfOptions frxPDFExport = Plantillas::OpcionesFrxPDFExport();
    reportkit::XlsxOptions frxXLSXExport1 = Plantillas::OpcionesFrxXLSXExport1();

private:
    /// The remote query named `nombre` ("QryPreno", "QryAgrCcos"); a name
    /// the module lacks is a programming error (std::logic_error).
    data::SClientDataSet& consultaLlamada(const QString& nombre);

    /// A template and a link per grouping over its grouped data set; the
    /// company's link is bound to the parameter form's CdsGnEmpre when a
    /// template is shown.
    Plantillas::TPlantillasReporte plantillas_{
        [this](const Agrupamientos::TAgrupamiento& a) -> data::TDataSet& {
            return datosAgrupados(a.Datos);
        },
        nullptr,
        [this](const QString& VarName, rtl::Variant& Value) {
            frxRptAgrCcosGetValue(VarName, Value);
        }};
    /// The pieces of every grouping, by grouping index.
    std::vector<TPiezasAgrupamiento> agrupamientos_;

public:
    Plantillas::TPlantillaEstandar& frxRptEstandar =
        plantillas_.Plantilla<Plantillas::TPlantillaEstandar>(QStringLiteral("frxRptEstandar"));
    Plantillas::TPlantillaAgrupada& frxRptAgrCcos =
        plantillas_.Plantilla<Plantillas::TPlantillaAgrupada>(QStringLiteral("frxRptAgrCcos"));
    Plantillas::TPlantillaAgrupada& frxRptAgrCarg =
        plantillas_.Plantilla<Plantillas::TPlantillaAgrupada>(QStringLiteral("frxRptAgrCarg"));
    Plantillas::TPlantillaAgrupada& frxRptAgrNcar =
        plantillas_.Plantilla<Plantillas::TPlantillaAgrupada>(QStringLiteral("frxRptAgrNcar"));
    Plantillas::TPlantillaAgrupada& frxRptAgrCrel =
        plantillas_.Plantilla<Plantillas::TPlantillaAgrupada>(QStringLiteral("frxRptAgrCrel"));
    Plantillas::TDataSetLink& frxDBDtsEstandar =
        plantillas_.Enlace(QStringLiteral("frxDBDtsEstandar"));
    Plantillas::TDataSetLink& frxDBDtsAgrCcos =
        plantillas_.Enlace(QStringLiteral("frxDBDtsAgrCcos"));
    Plantillas::TDataSetLink& frxDBDtsAgrCarg =
        plantillas_.Enlace(QStringLiteral("frxDBDtsAgrCarg"));
    Plantillas::TDataSetLink& frxDBDtsAgrNcar =
        plantillas_.Enlace(QStringLiteral("frxDBDtsAgrNcar"));
    Plantillas::TDataSetLink& frxDBDtsAgrCrel =
        plantillas_.Enlace(QStringLiteral("frxDBDtsAgrCrel"));
    Plantillas::TDataSetLink& frxDBDtsGnEmpre = *plantillas_.frxDBDtsGnEmpre;

private:
    /// Fields, indexes and handlers of the grouped data sets, the
    /// parameters of the pension-fund lookup (DNmVoselAgrupar.cpp).
    void definirAgrupamiento();
    /// Every remote query of the module: those of the form resource in its
    /// order, then the key groupings' queries.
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
/// in one blank) and the text of the query of a key grouping for it
/// upper-cased.
QStringList TextoEstandar(const QString& pStTabla);
QString TextoAgrupado(const Agrupamientos::TClave& pClave, const QString& pStTabla);

} // namespace DNmVosel
