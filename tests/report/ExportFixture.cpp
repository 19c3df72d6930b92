/*
 * Drives the payroll export from end to end and checks its workbook against a sheet worked out
 * separately. Each test gets its own copy of the demo database, and drive C and the output folder
 * are redirected into the test's folder. A test calls abrir, then consultar, then exportar, which
 * reads the written file back. The expected cells come from hojaEsperada, which adds up the rows
 * of an Oraculo and reads the rest directly from the database; compararHoja then checks the file
 * and the sheet in memory.
 */
#include "ExportFixture.h"

#include "TestLocale.h"
#include "XlsFixture.h"
#include "appserver/Sqlite.h"
#include "baseform/Upararep.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "vcl/Application.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <cmath>

namespace exportacion {

using namespace Qt::StringLiterals;
using appserver::sqlite::Database;
using appserver::sqlite::Statement;

namespace {

const QString kDemoDb = QString::fromUtf8(QTI_DEMO_DB);

// The bounds are compared as text, so they need the same form as the stored values. With
// "2024-03-31" alone as upper bound, "2024-03-31 00:00:00" would sort after it and the last day
// would be lost.
QByteArray textoFecha(QDate d) {
    return d.toString(u"yyyy-MM-dd 00:00:00"_s).toUtf8();
}

rtl::TDateTime fecha(QDate d) {
    return rtl::EncodeDate(d.year(), d.month(), d.day());
}

QString columnaTexto(const Statement& s, int columna) {
    return QString::fromUtf8(s.columnText(columna), s.columnBytes(columna));
}

// A row of amounts: months 1 to 12 by the values added to them, the total.
struct Meses {
    // A month has an entry only if some amount was added to it, even one of zero. The expected
    // sheet depends on this difference.
    std::map<int, double> porMes;
    double total = 0;
    void sumar(int mes, double valor) {
        porMes[mes] += valor;
        total += valor;
    }
};

using Sumas = std::array<double, 17>; // indexes 4 to 16

} // namespace

Upararep::TCondicionQbe igual(const QString& campo, const QString& valor) {
    return {campo, Upararep::TOperadorQbe::Igual, valor, {}};
}

// The order matters: the copy must exist before entero can read the year from it, and the folders
// must be named before the environment takes them.
void ExportTest::SetUp() {
    // Set first, because consultar types its dates in the format these settings give.
    rtl::setFormatSettings(spanishSettings());
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::exists(kDemoDb)) << "the demo_db fixture writes " << kDemoDb.toStdString();
    baseDatos = dir.filePath(u"nomina.sqlite"_s);
    ASSERT_TRUE(QFile::copy(kDemoDb, baseDatos));
    // A copied file keeps the permissions of its source. If the demo file is read-only, modificar
    // could not write to the copy without this.
    QFile(baseDatos).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The year comes from the oldest payroll row, so tests can build their dates from the data
    // instead of fixing a year.
    anio = int(entero("SELECT CAST(strftime('%Y', MIN(FEC_ACUM)) AS INTEGER) FROM NM_PRENO"));

    unidadC = dir.filePath(u"drive_c"_s);
    salida = dir.filePath(u"salida"_s);
    spreadsheet::Environment env;
    env.drives.setRoot(u'C', unidadC);
    env.outputFolder = salida;
    // Files the export wants to open are only noted, and the answer true tells it that opening
    // succeeded.
    env.openFile = [this](const QString& path) {
        abiertos << path;
        return true;
    };
    // Errors reported this way do not reach the caller as exceptions. They are collected here, and
    // exportar fails if there are any.
    env.reportError = [this](const rtl::Exception& e) {
        erroresDiferidos << e.message();
    };
    // The functions above hold a pointer to this fixture, so the environment must end before the
    // fixture does; TearDown resets it.
    entorno_.emplace(std::move(env));
}

// Frees the form before the data module, the reverse of abrir. The fixture's own pointers are
// copies that would dangle, so they are cleared too.
void ExportTest::cerrar() {
    vcl::FreeAndNil(UNmVosel::FrmNmVosel);
    vcl::FreeAndNil(DNmVosel::DtmNmVosel);
    dm = nullptr;
    form = nullptr;
}

// The windows go first, while the connection values and the environment they worked with still
// exist. The globals are then emptied and the system's formats restored, so that nothing passes to
// the next test.
void ExportTest::TearDown() {
    cerrar();
    Upararep::gStProtocolo.clear();
    Upararep::gStAliasCnx.clear();
    Upararep::gStParEmp.clear();
    entorno_.reset();
    rtl::setFormatSettings(rtl::FormatSettings::fromSystemLocale());
}

// The connection lives only for this call, so the change is complete before the module reads the
// database.
void ExportTest::modificar(const QByteArray& sql) {
    Database db(baseDatos, Database::Mode::ReadWriteCreate);
    db.exec(sql);
}

// Gives the first column of the first row. A statement that returns no row counts as a test
// failure.
long long ExportTest::entero(const QByteArray& sql) {
    Database db(baseDatos, Database::Mode::ReadOnly);
    Statement s(db, sql);
    EXPECT_TRUE(s.step()) << sql.constData();
    return s.columnInt64(0);
}

// A column name cannot be bound as a parameter, so it is joined into the text. A null setting
// comes back as 0, which the callers take as "none".
int ExportTest::parametro(const char* columna, int empresa) {
    return int(entero(QByteArray("SELECT COALESCE(") + columna +
                      ", 0) FROM NM_PARCO WHERE COD_EMPR = " + QByteArray::number(empresa)));
}

// The connection values and the company must be in the globals before the data module and the form
// are created. The data module comes first, the form after it.
void ExportTest::abrir(int empresa) {
    Upararep::gStProtocolo = u"sqlite"_s;
    Upararep::gStAliasCnx = baseDatos;
    Upararep::gStParEmp = QString::number(empresa);
    vcl::Application().CreateForm(DNmVosel::DtmNmVosel);
    vcl::Application().CreateForm(UNmVosel::FrmNmVosel);
    dm = DNmVosel::DtmNmVosel;
    form = UNmVosel::FrmNmVosel;
    ASSERT_NE(form, nullptr);
    // The list already stands on the company when the form opens, but its lookups run only on a
    // change, so the signal is emitted for the current index.
    emit form->cmbEmpresa->activated(form->cmbEmpresa->currentIndex());
    ASSERT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(u'\n').toStdString();
    ASSERT_EQ(vcl::Application().Tag(), empresa);
}

void ExportTest::consultar(int origen, QDate desde, QDate hasta,
                           const std::vector<Upararep::TCondicionQbe>& condiciones) {
    // Setting the index from code does not run the handler, hence the direct call after it.
    form->CmbOrigen->setCurrentIndex(origen);
    form->CmbOrigenClick(form->CmbOrigen);
    form->EdtFecInic->setText(rtl::DateToStr(fecha(desde)));
    form->EdtFecFina->setText(rtl::DateToStr(fecha(hasta)));
    form->DBQbe1->Ejecutar(condiciones);
    // Whatever the origin, the rows arrive in QryPreno, the query that filasConsulta reads.
    ASSERT_TRUE(dm->QryPreno.Active());
}

void ExportTest::escribirPlantilla() {
    fixture::XlsSheet hoja{u"Hoja1"_s, {{1, 1, u"PLANILLA ANUALIZADA"_s}}};
    static const char16_t* const meses[] = {u"ENERO",     u"FEBRERO", u"MARZO",     u"ABRIL",
                                            u"MAYO",      u"JUNIO",   u"JULIO",     u"AGOSTO",
                                            u"SETIEMBRE", u"OCTUBRE", u"NOVIEMBRE", u"DICIEMBRE"};
    // Month 0 goes to column 4 and month 11 to column 15, which leaves 16 for the total. Row 10 is
    // the heading right above row 11, where the expected sheet begins.
    for (int m = 0; m < 12; ++m)
        hoja.cells.push_back({10, m + 4, QString::fromUtf16(meses[m])});
    hoja.cells.push_back({10, 16, u"TOTAL"_s});
    const QString carpeta = unidadC + u"/Quelta/Pirk/nm/wrk"_s;
    ASSERT_TRUE(QDir().mkpath(carpeta));
    fixture::writeXls(carpeta + u"/QPlanillaAnualizada.xls"_s,
                      {hoja, {u"Hoja2"_s, {{1, 1, u"OTRA"_s}}}});
}

// Exports the query as it stands, so consultar must have run before. The path is taken from the
// workbook object after the export, when the file has its name.
fixture::XlsxBook ExportTest::exportar() {
    dm->ExportarExcel();
    EXPECT_TRUE(erroresDiferidos.isEmpty()) << erroresDiferidos.join(u'\n').toStdString();
    // Read before control returns to any event loop: the file must already
    // hold the final state.
    return fixture::readXlsx(DNmVosel::gVaLibro.FilePath());
}

// Reads the rows through the module itself, in the query's order, and leaves its cursor at the
// end.
std::vector<FilaNomina> ExportTest::filasConsulta() {
    std::vector<FilaNomina> filas;
    data::SClientDataSet& q = dm->QryPreno;
    for (q.First(); !q.Eof(); q.Next())
        filas.push_back(
            {q.FieldByName(u"cod_conc"_s).AsInteger(), q.FieldByName(u"TIP_CONC"_s).AsString(),
             q.FieldByName(u"NOM_CONC"_s).AsString(), q.FieldByName(u"mes_acum"_s).AsInteger(),
             q.FieldByName(u"val_acum"_s).AsFloat(), q.FieldByName(u"can_acum"_s).AsFloat(),
             q.FieldByName(u"cod_empl"_s).AsFloat(), q.FieldByName(u"nro_cont"_s).AsString()});
    return filas;
}

// Gets the same columns without the module, as a second source for the expected values. Both dates
// are included. The descending type puts "I" before "E", and a null quantity counts as 0. The
// table name cannot be bound, so it is joined into the text.
std::vector<FilaNomina> ExportTest::filasDirectas(const char* tabla, int empresa, QDate desde,
                                                  QDate hasta) {
    Database db(baseDatos, Database::Mode::ReadOnly);
    Statement s(db, QByteArray("SELECT A.COD_CONC, B.TIP_CONC, B.NOM_CONC, A.MES_ACUM, "
                               "A.VAL_ACUM, COALESCE(A.CAN_ACUM, 0), A.COD_EMPL, A.NRO_CONT "
                               "FROM ") +
                        tabla +
                        " A, NM_CONCE B WHERE B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = "
                        "A.COD_CONC AND A.COD_EMPR = ?1 AND A.FEC_ACUM >= ?2 AND "
                        "A.FEC_ACUM <= ?3 ORDER BY B.TIP_CONC DESC, A.COD_CONC");
    s.bindInt64(1, empresa);
    s.bindText(2, textoFecha(desde));
    s.bindText(3, textoFecha(hasta));
    std::vector<FilaNomina> filas;
    while (s.step())
        filas.push_back({int(s.columnInt64(0)), columnaTexto(s, 1), columnaTexto(s, 2),
                         int(s.columnInt64(3)), s.columnDouble(4), s.columnDouble(5),
                         s.columnDouble(6), columnaTexto(s, 7)});
    return filas;
}

// The codes are doubles because the module's employee field is a float; the set keeps one entry
// per employee.
std::set<double> ExportTest::empleadosDe(const std::vector<FilaNomina>& filas) {
    std::set<double> empleados;
    for (const FilaNomina& f : filas)
        empleados.insert(f.empleado);
    return empleados;
}

// Here one list of rows serves both purposes: deciding which concepts get a line and supplying the
// amounts. The two are separate members, so a test can give different rows for each.
Oraculo ExportTest::oraculoDeLaConsulta() {
    const std::vector<FilaNomina> filas = filasConsulta();
    return {filas, filas, empleadosDe(filas)};
}

// Builds the sheet from row 11 down. With two income concepts, one deduction and one provider, the
// income heading is on 11, its concepts on 12 and 13 and its total on 14. The deductions take 16
// to 18, the net amount 20 to 22, the contributions 24 to 26 and the variables 28 to 32. If filas
// is given, it receives the rows of the three block totals, here 14, 18 and 26.
Hoja ExportTest::hojaEsperada(const Oraculo& o, int empresa, QDate desde, QDate hasta,
                              Filas* filas) {
    Hoja h;
    const auto texto = [&h](int fila, int columna, const QString& t, bool negrita = false) {
        h[{fila, columna}] = {rtl::Variant(t), negrita};
    };
    // A month without an entry is the integer 0, while an added amount is a double even when it
    // comes to zero. compararHoja checks this type in memory.
    const auto meses = [&h](int fila, const Meses& m) {
        for (int mes = 1; mes <= 12; ++mes) {
            const auto v = m.porMes.find(mes);
            h[{fila, mes + 3}] = {v == m.porMes.end() ? rtl::Variant(0) : rtl::Variant(v->second)};
        }
        h[{fila, 16}] = {rtl::Variant(m.total)};
    };
    // Total rows hold doubles throughout, also in months where nothing was added.
    const auto sumas = [&h](int fila, const Sumas& s) {
        for (int c = 4; c <= 16; ++c)
            h[{fila, c}] = {rtl::Variant(s[std::size_t(c)])};
    };
    // Integer zeros in all thirteen columns, the total included, unlike a total row that happens
    // to be zero.
    const auto ceros = [&h](int fila) {
        for (int c = 4; c <= 16; ++c)
            h[{fila, c}] = {rtl::Variant(0)};
    };
    // The index is the sheet column: March, month 3, goes to 6, and each value is also added to
    // 16, the row's total.
    const auto agregar = [](Sumas& s, int mes, double valor) {
        s[std::size_t(mes + 3)] += valor;
        s[16] += valor;
    };

    int fila = 11;
    Sumas ingresos{}, descuentos{};
    for (const bool esIngreso : {true, false}) {
        Sumas& bloque = esIngreso ? ingresos : descuentos;
        const QString tipo = esIngreso ? u"I"_s : u"E"_s;
        std::vector<std::pair<int, QString>> lista;
        // Collects each concept once, in the order of its first row. A set would sort the codes
        // and lose the order the query gives.
        for (const FilaNomina& f : o.conceptos)
            if (f.tipo == tipo && std::none_of(lista.begin(), lista.end(), [&f](const auto& c) {
                    return c.first == f.concepto;
                }))
                lista.push_back({f.concepto, f.nombre});
        texto(fila, 1, esIngreso ? u"INGRESOS "_s : u"DESCUENTOS "_s, true);
        for (const auto& [codigo, nombre] : lista) {
            ++fila;
            texto(fila, 1, QString::number(codigo));
            texto(fila, 2, nombre);
            Meses m;
            bool hay = false;
            // Rows with a month outside 1 to 12 are left out of both the line and the block's
            // total, so the two always agree.
            for (const FilaNomina& f : o.importes)
                if (f.concepto == codigo && f.mes >= 1 && f.mes <= 12) {
                    m.sumar(f.mes, f.valor);
                    agregar(bloque, f.mes, f.valor);
                    hay = true;
                }
            // A concept without amounts gets its code and name only. Its month cells must then be
            // absent from the file, not zero.
            if (hay)
                meses(fila, m);
        }
        ++fila;
        texto(fila, 2, esIngreso ? u"TOTAL INGRESOS "_s : u"TOTAL DESCUENTOS "_s, true);
        sumas(fila, bloque);
        if (filas)
            (esIngreso ? filas->totalIngresos : filas->totalDescuentos) = fila;
        // Leaves one empty row before the deductions. The second pass skips this, so fila ends on
        // the deductions' total.
        if (esIngreso)
            fila += 2;
    }

    const int t = fila;
    Sumas neto{};
    for (int c = 4; c <= 16; ++c)
        neto[std::size_t(c)] = ingresos[std::size_t(c)] - descuentos[std::size_t(c)];
    texto(t + 2, 1, u"NETO A PAGAR "_s, true);
    texto(t + 3, 2, u"NETO A PAGAR "_s);
    // The net amount appears on two rows with the same figures, once as a line and once as the
    // block's total.
    sumas(t + 3, neto);
    texto(t + 4, 2, u"TOTAL NETO A PAGAR "_s, true);
    sumas(t + 4, neto);

    texto(t + 6, 1, u"APORTACIONES "_s, true);
    fila = t + 6;
    Sumas aportes{};
    {
        Database db(baseDatos, Database::Mode::ReadOnly);
        Statement proveedores(db, "SELECT COD_PROV, NOM_PROV FROM NM_BEPRO WHERE COD_EMPR = ?1 "
                                  "AND IND_PROV = 'A' ORDER BY COD_PROV");
        proveedores.bindInt64(1, empresa);
        while (proveedores.step()) {
            ++fila;
            const long long codigo = proveedores.columnInt64(0);
            texto(fila, 1, QString::number(codigo));
            texto(fila, 2, columnaTexto(proveedores, 1));
            // Only the provider and the company are filtered in the statement. The period and the
            // employees are checked row by row below, apart from the way the module does it.
            Statement provisiones(db, "SELECT FEC_LIQU, VAL_LIQU, COD_EMPL FROM NM_PROPA WHERE "
                                      "COD_EMPR = ?1 AND IND_PROV = 'A' AND COD_PROV = ?2");
            provisiones.bindInt64(1, empresa);
            provisiones.bindInt64(2, codigo);
            Meses m;
            bool hay = false;
            while (provisiones.step()) {
                const QDate liquidacion =
                    QDate::fromString(columnaTexto(provisiones, 0).left(10), u"yyyy-MM-dd"_s);
                // Both ends of the period count, and so do only the employees found in the query's
                // rows. A condition on employees therefore also narrows the contributions.
                if (liquidacion < desde || liquidacion > hasta ||
                    !o.empleados.contains(provisiones.columnDouble(2)))
                    continue;
                m.sumar(liquidacion.month(), provisiones.columnDouble(1));
                agregar(aportes, liquidacion.month(), provisiones.columnDouble(1));
                hay = true;
            }
            if (hay)
                meses(fila, m);
        }
    }
    ++fila;
    texto(fila, 2, u"TOTAL APORTACIONES "_s, true);
    sumas(fila, aportes);
    const int u = fila;
    if (filas)
        filas->totalAportes = u;

    Sumas variables{};
    // Fills a row with quantities, not amounts, for the given concepts. Where nothing matches, the
    // row is written with zeros, unlike a concept or provider line, which stays empty.
    const auto cantidades = [&](int filaCantidad, const std::set<int>& codigos) {
        Meses m;
        bool hay = false;
        for (const FilaNomina& f : o.importes)
            if (codigos.contains(f.concepto) && f.mes >= 1 && f.mes <= 12) {
                m.sumar(f.mes, f.cantidad);
                agregar(variables, f.mes, f.cantidad);
                hay = true;
            }
        if (hay)
            meses(filaCantidad, m);
        else
            ceros(filaCantidad);
    };
    texto(u + 2, 1, u"VARIABLES "_s, true);
    texto(u + 3, 2, u"DIAS TRABAJADOS "_s);
    cantidades(u + 3, {parametro("COD_SUEL", empresa)});
    texto(u + 4, 2, u"DIAS DE GRATIFICACION "_s);
    // A set, so that two settings naming the same concept do not count its quantities twice. A
    // second setting of 0 adds nothing.
    std::set<int> primas{parametro("COD_PRI1", empresa)};
    if (const int segunda = parametro("COD_PRI2", empresa))
        primas.insert(segunda);
    cantidades(u + 4, primas);
    texto(u + 5, 2, u"MINUTOS TARDANZAS "_s);
    const QByteArray empr = QByteArray::number(empresa);
    // A group of 0 means that none is set, and the row is all zeros. Otherwise the quantities of
    // every concept listed in the group are added.
    if (const long long grupo = entero("SELECT PRO_TARD FROM NM_PCESA WHERE COD_EMPR = " + empr)) {
        std::set<int> tardanzas;
        Database db(baseDatos, Database::Mode::ReadOnly);
        Statement s(db, "SELECT COD_CONC FROM NM_PROTO WHERE COD_EMPR = " + empr +
                            " AND COD_PROT = " + QByteArray::number(grupo));
        while (s.step())
            tardanzas.insert(int(s.columnInt64(0)));
        cantidades(u + 5, tardanzas);
    } else {
        ceros(u + 5);
    }
    // This total adds the three rows above as plain numbers, days and minutes together.
    texto(u + 6, 2, u"TOTAL VARIABLES "_s, true);
    sumas(u + 6, variables);
    return h;
}

// Compares in both directions: each expected cell must be in the first sheet, and from row 11 down
// no other cell may be. The rows above belong to the template and are not examined. The sheet in
// memory must still be open, so cerrar may come only afterwards.
void ExportTest::compararHoja(const fixture::XlsxBook& libro, const Hoja& esperada) {
    ASSERT_FALSE(libro.sheets.empty());
    const auto& celdas = libro.sheets[0].cells;
    for (const auto& [lugar, e] : esperada) {
        const auto [fila, columna] = lugar;
        SCOPED_TRACE(testing::Message() << "cell (" << fila << ", " << columna << ")");
        const auto escrita = celdas.find(lugar);
        // A missing cell is reported and the loop goes on, so one run lists all the differences.
        if (escrita == celdas.end()) {
            ADD_FAILURE() << "not written, expected " << e.valor.toString().toStdString();
            continue;
        }
        const fixture::XlsxCell& c = escrita->second;
        EXPECT_EQ(c.fontSize, 8);
        EXPECT_EQ(c.bold, e.negrita);
        const rtl::Variant enMemoria = DNmVosel::gVaExcel.Cells(fila, columna).Value();
        if (e.valor.isString()) {
            EXPECT_EQ(c.type, u"s"_s);
            EXPECT_EQ(c.text, e.valor.toString());
            EXPECT_TRUE(enMemoria.isString());
        } else {
            EXPECT_EQ(c.type, u"n"_s);
            const double esperado = e.valor.toDouble();
            // The tolerance grows with the amount: 1 for 1,000,000, but never less than 0.000001,
            // so small values and zero still have some room for rounding.
            EXPECT_NEAR(c.text.toDouble(), esperado, 1e-6 * std::max(1.0, std::abs(esperado)));
            // An empty month is the integer 0, an amount a double.
            EXPECT_EQ(enMemoria.type(),
                      e.valor.isIntegral() ? rtl::VarType::Integer : rtl::VarType::Double);
        }
    }
    // Catches what the first loop cannot see, such as zeros written on a line that should have
    // stayed empty.
    for (const auto& [lugar, c] : celdas)
        if (lugar.first >= 11 && !esperada.contains(lugar))
            ADD_FAILURE() << "cell (" << lugar.first << ", " << lugar.second
                          << ") not expected: " << c.text.toStdString();
}

} // namespace exportacion
