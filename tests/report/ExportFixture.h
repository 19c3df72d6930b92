#pragma once
// The data module and the parameter window on a copy of the demo database
// through the real application server, and a spreadsheet machine in a
// temporary folder: drive C: with the export's template, the output folder,
// the desktop opener recorded. What the export wrote is read back from the
// .xlsx file and compared with a sheet built from independent sources: the
// standard query's own rows, or the tables read directly.

#include "ExceptionRecorder.h"
#include "XlsxReadBack.h"
#include "baseform/TQADBQbe.h"
#include "report/DNmVosel.h"
#include "report/UNmVosel.h"
#include "rtl/Variant.h"
#include "spreadsheet/Environment.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace exportacion {

/// One payroll row as the oracle needs it.
struct FilaNomina {
    int concepto = 0;
    QString tipo;
    QString nombre;
    int mes = 0; // mes_acum
    double valor = 0;
    double cantidad = 0;
    double empleado = 0;
    QString contrato;
};

/// What the export should find: the rows that give the concept list (the
/// standard query's), the rows it sums (the table it reads, under the same
/// conditions), and the employees whose provisions count.
struct Oraculo {
    std::vector<FilaNomina> conceptos;
    std::vector<FilaNomina> importes;
    std::set<double> empleados;
};

struct CeldaEsperada {
    rtl::Variant valor; // text, double, or the integer 0 of an empty month
    bool negrita = false;
};
using Hoja = std::map<std::pair<int, int>, CeldaEsperada>;

/// Rows of the blocks in a sheet the export wrote (see the row table).
struct Filas {
    int totalIngresos = 0;   // R
    int totalDescuentos = 0; // T
    int totalAportes = 0;    // U
};

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs statements on the database copy; the server sees them at its
    /// next statement.
    void modificar(const QByteArray& sql);
    /// Creates the data module and the parameter form as the load does, on
    /// company `empresa`, and runs the company change (the lookups the
    /// export reads).
    void abrir(int empresa = 1);
    /// Frees the parameter form and the data module, as the unload does.
    void cerrar();
    /// Chooses the source (CmbOrigen index) and the period in the window and
    /// runs the standard query with the user's conditions.
    void consultar(int origen, QDate desde, QDate hasta,
                   const std::vector<Upararep::TCondicionQbe>& condiciones = {});
    /// Writes the export's template at its place on drive C:.
    void escribirPlantilla();
    /// Runs the export and reads back the workbook it wrote.
    fixture::XlsxBook exportar();

    /// The standard query's rows.
    std::vector<FilaNomina> filasConsulta();
    /// The rows of `tabla` for the company in the period, read directly.
    std::vector<FilaNomina> filasDirectas(const char* tabla, int empresa, QDate desde, QDate hasta);
    /// The oracle of a query on nm_preno or nm_acumu: the standard query's
    /// rows give both the concepts and the amounts.
    Oraculo oraculoDeLaConsulta();
    static std::set<double> empleadosDe(const std::vector<FilaNomina>& filas);

    /// The sheet from row 11 on, as the export must write it.
    Hoja hojaEsperada(const Oraculo& o, int empresa, QDate desde, QDate hasta,
                      Filas* filas = nullptr);
    /// Every expected cell with its value, bold and font size 8, in the file
    /// and (value kinds: the integer 0 apart from amounts) in the
    /// application; no other cell from row 11 on.
    void compararHoja(const fixture::XlsxBook& libro, const Hoja& esperada);

    /// A value of the company's payroll parameters, read directly.
    int parametro(const char* columna, int empresa);
    /// A single integer from a statement on the copy.
    long long entero(const QByteArray& sql);

    QTemporaryDir dir;
    QString baseDatos;
    QString unidadC;
    QString salida;
    QStringList abiertos;
    QStringList erroresDiferidos;
    int anio = 0; // the demo's year of the pre-payroll and accumulated amounts
    ExceptionRecorder recorder;
    DNmVosel::TDtmNmVosel* dm = nullptr;
    UNmVosel::TFrmNmVosel* form = nullptr;

private:
    std::optional<spreadsheet::ScopedEnvironment> entorno_;
};

/// A condition of the user's: FIELD = VALUE.
Upararep::TCondicionQbe igual(const QString& campo, const QString& valor);

} // namespace exportacion
