// The spreadsheet export run on the data module, with the standard query open
// on the demo database through the real server; the workbook read back from
// the file the spreadsheet layer wrote.
#include "ExportFixture.h"
#include "spreadsheet/Exceptions.h"

#include <QDir>

using namespace Qt::StringLiterals;
using namespace exportacion;
using DNmVosel::gVaExcel;
using DNmVosel::gVaLibro;

namespace {

// The demo's first employee of company 1: his severance provisions go to
// provider 1 only.
const QString kEmpleadoBanco1 = u"41020000"_s;

double numero(const fixture::XlsxBook& libro, int fila, int columna) {
    return libro.at(0, fila, columna).text.toDouble();
}

} // namespace

TEST_F(ExportTest, TheSheetFollowsTheRowTableForThreeProviders) {
    escribirPlantilla();
    abrir();
    const QDate desde(anio, 3, 1), hasta(anio, 3, 31);
    consultar(0, desde, hasta);
    const fixture::XlsxBook libro = exportar();

    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(abiertos[0], gVaLibro.FilePath());
    EXPECT_TRUE(gVaExcel.Visible());
    ASSERT_EQ(libro.sheets.size(), 2u);
    EXPECT_EQ(libro.sheets[0].name, u"PlanillaAnualizada"_s);
    EXPECT_EQ(libro.sheets[1].name, u"Hoja2"_s);
    // Rows 1 to 10 are the template's; the export writes only the date.
    EXPECT_EQ(libro.at(0, 1, 1).text, u"PLANILLA ANUALIZADA"_s);
    EXPECT_EQ(libro.at(0, 10, 4).text, u"ENERO"_s);
    EXPECT_EQ(libro.at(0, 10, 16).text, u"TOTAL"_s);
    const fixture::XlsxCell hoy = libro.at(0, 2, 15);
    EXPECT_EQ(hoy.text.toDouble(), rtl::Date().value());
    EXPECT_NE(hoy.numFmtId, 0) << "shown as a date";
    EXPECT_TRUE(hoy.bold);
    EXPECT_EQ(hoy.fontSize, 8);
    EXPECT_EQ(gVaExcel.Cells(2, 15).Value().type(), rtl::VarType::Date);

    Filas filas;
    const Hoja esperada = hojaEsperada(oraculoDeLaConsulta(), 1, desde, hasta, &filas);
    compararHoja(libro, esperada);

    // The row table for p = 3 providers, against what the demo holds: four
    // income and five deduction concepts paid in March.
    const int r = filas.totalIngresos, t = filas.totalDescuentos;
    EXPECT_EQ(r, 11 + 4 + 1);
    EXPECT_EQ(t, r + 2 + 5 + 1);
    EXPECT_EQ(libro.at(0, r + 2, 1).text, u"DESCUENTOS "_s);
    EXPECT_EQ(libro.at(0, t + 6, 1).text, u"APORTACIONES "_s);
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(libro.at(0, t + 6 + p, 1).text, QString::number(p)) << "provider " << p;
    EXPECT_EQ(filas.totalAportes, t + 7 + 3);
    EXPECT_EQ(libro.at(0, t + 9 + 3, 1).text, u"VARIABLES "_s);
    EXPECT_EQ(libro.at(0, t + 13 + 3, 2).text, u"TOTAL VARIABLES "_s);
    EXPECT_EQ(DNmVosel::gInFila, t + 13 + 3);
    // March alone: the other months show the integer 0, the total the month.
    EXPECT_EQ(libro.at(0, r, 6).text.toDouble(), numero(libro, r, 16));
    EXPECT_GT(numero(libro, r, 16), 0);
}

TEST_F(ExportTest, AmountsLandInCalendarColumnsFromJulyToJune) {
    // The second half of the demo's year moved one year back, so that July to
    // June holds twelve months of two years.
    modificar("UPDATE NM_PRENO SET FEC_ACUM = datetime(FEC_ACUM, '-1 year') WHERE MES_ACUM >= 7");
    escribirPlantilla();
    abrir();
    const QDate desde(anio - 1, 7, 1), hasta(anio, 6, 30);
    consultar(0, desde, hasta, {igual(u"cod_empl"_s, kEmpleadoBanco1)});
    const fixture::XlsxBook libro = exportar();
    compararHoja(libro, hojaEsperada(oraculoDeLaConsulta(), 1, desde, hasta));

    // The salary, first income concept: June of one year in column 9, July
    // of the year before in column 10, two payroll dates each.
    ASSERT_EQ(libro.at(0, 12, 1).text, u"1"_s);
    double junio = 0, julio = 0;
    for (const FilaNomina& f : filasConsulta()) {
        if (f.concepto == 1 && f.mes == 6)
            junio += f.valor;
        if (f.concepto == 1 && f.mes == 7)
            julio += f.valor;
    }
    EXPECT_GT(junio, 0);
    EXPECT_NEAR(numero(libro, 12, 9), junio, 1e-6);
    EXPECT_NEAR(numero(libro, 12, 10), julio, 1e-6);
}

TEST_F(ExportTest, OnlyDeductionsGiveAnEmptyIncomeBlockAndANegativeNet) {
    escribirPlantilla();
    abrir();
    const QDate desde(anio, 1, 1), hasta(anio, 2, 29 - (QDate::isLeapYear(anio) ? 0 : 1));
    // The user's own condition travels as a bound parameter into every
    // statement of the export: without its value no amount would be found.
    consultar(0, desde, hasta, {igual(u"cod_conc"_s, u"51"_s)});
    const fixture::XlsxBook libro = exportar();
    compararHoja(libro, hojaEsperada(oraculoDeLaConsulta(), 1, desde, hasta));

    EXPECT_EQ(libro.at(0, 11, 1).text, u"INGRESOS "_s);
    EXPECT_EQ(libro.at(0, 12, 2).text, u"TOTAL INGRESOS "_s);
    EXPECT_EQ(libro.at(0, 14, 1).text, u"DESCUENTOS "_s);
    EXPECT_EQ(libro.at(0, 15, 1).text, u"51"_s);
    EXPECT_EQ(libro.at(0, 16, 2).text, u"TOTAL DESCUENTOS "_s);
    const double enero = numero(libro, 15, 4);
    EXPECT_GT(enero, 0);
    EXPECT_NEAR(numero(libro, 19, 4), -enero, 1e-6) << "NETO A PAGAR";
    EXPECT_NEAR(numero(libro, 20, 16), -numero(libro, 16, 16), 1e-6) << "TOTAL NETO A PAGAR";
}

TEST_F(ExportTest, AProviderWithoutProvisionsKeepsOnlyItsCodeAndName) {
    escribirPlantilla();
    abrir();
    const QDate desde(anio, 12, 1), hasta(anio, 12, 31);
    consultar(0, desde, hasta, {igual(u"cod_empl"_s, kEmpleadoBanco1)});
    Filas filas;
    const Hoja esperada = hojaEsperada(oraculoDeLaConsulta(), 1, desde, hasta, &filas);
    const fixture::XlsxBook libro = exportar();
    compararHoja(libro, esperada);

    const int proveedor1 = filas.totalDescuentos + 7;
    EXPECT_GT(numero(libro, proveedor1, 15), 0);
    EXPECT_EQ(libro.at(0, proveedor1 + 1, 1).text, u"2"_s);
    for (int c = 4; c <= 16; ++c)
        EXPECT_TRUE(libro.at(0, proveedor1 + 1, c).type.isEmpty()) << "column " << c;
    // Two liquidation dates in December: the month shows their sum.
    EXPECT_EQ(entero("SELECT COUNT(*) FROM NM_PROPA WHERE COD_EMPR = 1 AND COD_PROV = 3 AND "
                     "COD_EMPL = " +
                     kEmpleadoBanco1.toUtf8() + " AND FEC_LIQU LIKE '%-12-%'"),
              2);
    EXPECT_NEAR(numero(libro, proveedor1 + 2, 15),
                double(entero("SELECT ROUND(SUM(VAL_LIQU) * 100) FROM NM_PROPA WHERE COD_EMPR = "
                              "1 AND COD_PROV = 3 AND FEC_LIQU LIKE '%-12-%' AND COD_EMPL = " +
                              kEmpleadoBanco1.toUtf8())) /
                    100,
                1e-6);
    EXPECT_NEAR(numero(libro, filas.totalAportes, 16),
                numero(libro, proveedor1, 16) + numero(libro, proveedor1 + 2, 16), 1e-6);
}

TEST_F(ExportTest, ACompanyWithoutProvidersGoesFromTheTitleToTheTotal) {
    modificar("DELETE FROM NM_BEPRO WHERE COD_EMPR = 1");
    escribirPlantilla();
    abrir();
    const QDate desde(anio, 5, 1), hasta(anio, 5, 31);
    consultar(0, desde, hasta);
    Filas filas;
    const Hoja esperada = hojaEsperada(oraculoDeLaConsulta(), 1, desde, hasta, &filas);
    const fixture::XlsxBook libro = exportar();
    compararHoja(libro, esperada);

    const int t = filas.totalDescuentos;
    EXPECT_EQ(libro.at(0, t + 6, 1).text, u"APORTACIONES "_s);
    EXPECT_EQ(libro.at(0, t + 7, 2).text, u"TOTAL APORTACIONES "_s);
    for (int c = 4; c <= 16; ++c)
        EXPECT_EQ(libro.at(0, t + 7, c).text, u"0"_s) << "column " << c;
    EXPECT_EQ(libro.at(0, t + 9, 1).text, u"VARIABLES "_s);
}

TEST_F(ExportTest, TheLatenessRowSumsTheCompanysGroupOrShowsZeros) {
    // Company 1 names group 1 (the lateness concept) as its lateness group,
    // company 2 none: its row holds the integer 0 and adds nothing.
    struct Caso {
        int empresa;
        bool conTardanzas;
    };
    for (const Caso c : {Caso{1, true}, Caso{2, false}}) {
        SCOPED_TRACE(c.empresa);
        escribirPlantilla();
        abrir(c.empresa);
        const QDate desde(anio, 7, 1), hasta(anio, 12, 31);
        consultar(0, desde, hasta);
        Filas filas;
        const Hoja esperada = hojaEsperada(oraculoDeLaConsulta(), c.empresa, desde, hasta, &filas);
        const fixture::XlsxBook libro = exportar();
        compararHoja(libro, esperada);

        const int u = filas.totalAportes;
        EXPECT_EQ(numero(libro, u + 5, 16) != 0, c.conTardanzas);
        EXPECT_NEAR(numero(libro, u + 6, 16),
                    numero(libro, u + 3, 16) + numero(libro, u + 4, 16) + numero(libro, u + 5, 16),
                    1e-6);
        // Bonus days of July and December: both bonus concepts count.
        EXPECT_GT(numero(libro, u + 4, 10), 0);
        EXPECT_GT(numero(libro, u + 4, 15), 0);
        EXPECT_EQ(libro.at(0, u + 4, 11).text, u"0"_s);
        cerrar();
    }
}

TEST_F(ExportTest, TheHistoricalSourceReadsTheAccumulatedTable) {
    // The history holds the year before: from July to June the standard
    // query lists its concepts of July to December, and the export reads
    // their amounts from nm_acumu, which holds January to June of the range.
    escribirPlantilla();
    abrir();
    const QDate desde(anio - 1, 7, 1), hasta(anio, 6, 30);
    consultar(2, desde, hasta, {igual(u"cod_empl"_s, kEmpleadoBanco1)});
    const std::vector<FilaNomina> historicas = filasConsulta();
    ASSERT_FALSE(historicas.empty());
    for (const FilaNomina& f : historicas)
        ASSERT_GE(f.mes, 7) << "the history holds only the year before";
    std::vector<FilaNomina> acumuladas;
    for (const FilaNomina& f : filasDirectas("NM_ACUMU", 1, desde, hasta))
        if (f.empleado == kEmpleadoBanco1.toDouble())
            acumuladas.push_back(f);
    ASSERT_FALSE(acumuladas.empty());

    const fixture::XlsxBook libro = exportar();
    compararHoja(libro,
                 hojaEsperada({historicas, acumuladas, empleadosDe(acumuladas)}, 1, desde, hasta));
    EXPECT_GT(numero(libro, 12, 9), 0) << "June of nm_acumu";
    EXPECT_EQ(libro.at(0, 12, 10).text, u"0"_s) << "July of the history is not read";
}

TEST_F(ExportTest, AMissingTemplateNamesItsPathAndShowsNothing) {
    abrir();
    consultar(0, QDate(anio, 3, 1), QDate(anio, 3, 31));
    try {
        dm->ExportarExcel();
        FAIL() << "exported without a template";
    } catch (const spreadsheet::EOleException& e) {
        EXPECT_TRUE(e.message().contains(DNmVosel::cStPlantillaExcel)) << e.message().toStdString();
    }
    ASSERT_TRUE(gVaExcel.isAssigned()) << "the application stays, hidden";
    EXPECT_FALSE(gVaExcel.Visible());
    EXPECT_TRUE(abiertos.isEmpty());
    EXPECT_TRUE(QDir(salida).entryList(QDir::Files).isEmpty());
}

TEST_F(ExportTest, TwoRunsGiveTwoWorkbooksWithSumsFromZero) {
    escribirPlantilla();
    abrir();
    const QDate desde(anio, 4, 1), hasta(anio, 4, 30);
    consultar(0, desde, hasta);
    const Hoja todos = hojaEsperada(oraculoDeLaConsulta(), 1, desde, hasta);
    exportar();
    const QString primero = gVaLibro.FilePath();

    // The second run takes the conditions of the query as it is then.
    consultar(0, desde, hasta, {igual(u"cod_empl"_s, kEmpleadoBanco1)});
    const fixture::XlsxBook segundo = exportar();
    EXPECT_NE(gVaLibro.FilePath(), primero);
    EXPECT_EQ(abiertos.size(), 2);
    EXPECT_TRUE(DNmVosel::gStCondicion.contains(u":QBE_P1"_s));
    compararHoja(segundo, hojaEsperada(oraculoDeLaConsulta(), 1, desde, hasta));

    // The first workbook keeps the first run's cells.
    const fixture::XlsxBook uno = fixture::readXlsx(primero);
    for (const auto& [lugar, e] : todos) {
        if (e.valor.isString())
            continue;
        const double v = e.valor.toDouble();
        EXPECT_NEAR(uno.at(0, lugar.first, lugar.second).text.toDouble(), v,
                    1e-6 * std::max(1.0, std::abs(v)));
    }
}

TEST_F(ExportTest, AServerErrorStopsTheRunAndKeepsWhatWasWritten) {
    // The provisions cannot be read: the server's message reaches the
    // caller, the blocks before them stay in the workbook.
    escribirPlantilla();
    abrir();
    const QDate desde(anio, 3, 1), hasta(anio, 3, 31);
    consultar(0, desde, hasta);
    Filas filas;
    const Hoja completa = hojaEsperada(oraculoDeLaConsulta(), 1, desde, hasta, &filas);
    modificar("DROP TABLE NM_PROPA");
    try {
        dm->ExportarExcel();
        FAIL() << "exported without the provisions";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.message().contains(u"NM_PROPA"_s, Qt::CaseInsensitive))
            << e.message().toStdString();
    }
    const int t = filas.totalDescuentos;
    EXPECT_EQ(DNmVosel::gInFila, t + 7) << "on the first provider's row";
    gVaExcel.Flush();
    const fixture::XlsxBook libro = fixture::readXlsx(gVaLibro.FilePath());
    Hoja escrita;
    for (const auto& [lugar, e] : completa)
        if (lugar.first <= t + 6 || (lugar.first == t + 7 && lugar.second <= 2))
            escrita[lugar] = e;
    compararHoja(libro, escrita);
}

TEST_F(ExportTest, CodeThatHoldsTheDataModuleRunsTheExportByName) {
    // No command of the module runs the export: it is published so that code
    // holding the data module can run it by name, through the meta-object.
    escribirPlantilla();
    abrir();
    const QDate desde(anio, 3, 1), hasta(anio, 3, 31);
    consultar(0, desde, hasta);
    ASSERT_TRUE(QMetaObject::invokeMethod(dm, "ExportarExcel", Qt::DirectConnection));
    ASSERT_EQ(abiertos.size(), 1);
    const fixture::XlsxBook libro = fixture::readXlsx(gVaLibro.FilePath());
    EXPECT_EQ(libro.sheets[0].name, u"PlanillaAnualizada"_s);
    compararHoja(libro, hojaEsperada(oraculoDeLaConsulta(), 1, desde, hasta));
}
