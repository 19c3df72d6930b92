// The statements of the export's sums and the quantities the print layout
// asks for, on the demo database through the real server.
#include "ExportFixture.h"
#include "rtl/DateTime.h"

using namespace Qt::StringLiterals;
using namespace exportacion;
using DNmVosel::gStCondicion;

namespace {

// Kept as text because it serves as the value of a filter; where rows are compared it is turned
// into a number first.
const QString kEmpleado = u"41020000"_s;

// Sums of can_acum by month of the standard query's rows of one contract
// (or of all) for the concepts.
std::map<int, double> cantidadesPorMes(const std::vector<FilaNomina>& filas,
                                       const std::set<int>& conceptos, double empleado = 0,
                                       const QString& contrato = {}) {
    // An employee of 0 stands for everyone, and the contract is then ignored. A month without
    // matching rows gets no entry at all rather than a zero, which matters because the comparison
    // below also checks how many months there are.
    std::map<int, double> meses;
    for (const FilaNomina& f : filas)
        if (conceptos.contains(f.concepto) &&
            (empleado == 0 || (f.empleado == empleado && f.contrato == contrato)))
            meses[f.mes] += f.cantidad;
    return meses;
}

// QryDpreno's rows, summed by month; false when not ordered by month.
std::map<int, double> filasDpreno(data::SClientDataSet& q, bool* ordenadas) {
    std::map<int, double> meses;
    *ordenadas = true;
    // Lower than any month, so the first row passes. Equal months pass too, as two concepts can
    // each have a row for the same month.
    int anterior = 0;
    // The walk starts at the current row and ends at the last without going back, so the query
    // must stand on its first row and can be summed once per opening.
    for (; !q.Eof(); q.Next()) {
        const int mes = q.FieldByName(u"mes_acum"_s).AsInteger();
        *ordenadas = *ordenadas && mes >= anterior;
        anterior = mes;
        // The statement groups by concept and month, so the two bonus concepts can give two rows
        // for one month, which are added here.
        meses[mes] += q.FieldByName(u"val_acum"_s).AsFloat();
    }
    return meses;
}

void esperarIguales(const std::map<int, double>& obtenidas,
                    const std::map<int, double>& esperadas) {
    // Equal sizes together with every expected month being present mean that the months are the
    // same on both sides. A failed ASSERT leaves only this function, and the calling test goes on.
    ASSERT_EQ(obtenidas.size(), esperadas.size());
    for (const auto& [mes, cantidad] : esperadas) {
        ASSERT_TRUE(obtenidas.contains(mes)) << "month " << mes;
        // The sums are built up separately on each side, so their last binary digits may differ;
        // at() is guarded by the check above.
        EXPECT_NEAR(obtenidas.at(mes), cantidad, 1e-9) << "month " << mes;
    }
}

} // namespace

TEST_F(ExportTest, DetallePrenoWithoutAnExportTakesTheStandardQuerysConditions) {
    abrir();
    consultar(0, QDate(anio, 7, 1), QDate(anio, 12, 31));
    // The conditions are global. Had an export already filled them, the test would not show that
    // DetallePreno can build them by itself.
    ASSERT_TRUE(gStCondicion.isEmpty()) << "nothing prepared them";
    const std::vector<FilaNomina> filas = filasConsulta();
    const FilaNomina& primera = filas.front();
    const int suel = parametro("COD_SUEL", 1), pri1 = parametro("COD_PRI1", 1),
              pri2 = parametro("COD_PRI2", 1);
    // A single missing code would make the product 0. It must not happen, since a 0 as second
    // concept means that there is none.
    ASSERT_GT(suel * pri1 * pri2, 0);

    // The print layout's three lines per employee and contract.
    struct Caso {
        const char* linea;
        int concepto, concepto1;
        bool tardanzas;
        std::set<int> suma;
    };
    // The flag alone selects the lateness group, so that case passes no concept. Its expected code
    // is read from the database with the same company and group that the statement uses.
    const Caso casos[] = {
        {"days worked", suel, 0, false, {suel}},
        {"bonus days", pri1, pri2, false, {pri1, pri2}},
        {"minutes late: the company's lateness group",
         0,
         0,
         true,
         {int(entero("SELECT COD_CONC FROM NM_PROTO WHERE COD_EMPR = 1 AND COD_PROT = 1"))}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linea);
        dm->DetallePreno(c.concepto, c.concepto1, u"nm_preno"_s, c.tardanzas, primera.empleado,
                         primera.contrato);
        ASSERT_TRUE(dm->QryDpreno.Active());
        // The query must be left on its first row, or on 0 when it has none, because the summing
        // below starts from wherever it stands.
        EXPECT_EQ(dm->QryDpreno.RecNo(), dm->QryDpreno.IsEmpty() ? 0 : 1);
        bool ordenadas = false;
        const std::map<int, double> obtenidas = filasDpreno(dm->QryDpreno, &ordenadas);
        EXPECT_TRUE(ordenadas);
        esperarIguales(obtenidas,
                       cantidadesPorMes(filas, c.suma, primera.empleado, primera.contrato));
        // Two empty maps would count as equal, so this makes sure that there was something to
        // compare.
        EXPECT_FALSE(obtenidas.empty());
    }
    EXPECT_TRUE(gStCondicion.contains(u":FECINIC"_s));
}

TEST_F(ExportTest, DetallePrenoFollowsTheStandardQueryNotAnEarlierExport) {
    // The export's conditions named the user's filter on one employee, a
    // marker the standard query no longer holds once it runs without it:
    // kept, they would select nothing for any other employee.
    escribirPlantilla();
    abrir();
    const QDate desde(anio, 1, 1), hasta(anio, 3, 31);
    consultar(0, desde, hasta, {igual(u"cod_empl"_s, kEmpleado)});
    dm->ExportarExcel();
    // Confirms that the earlier export really left its filter marker behind; without it the rest
    // of the test would prove nothing.
    ASSERT_TRUE(gStCondicion.contains(u":QBE_P1"_s));

    // The same period without the filter. The global conditions are still the export's at this
    // point.
    consultar(0, desde, hasta);
    const std::vector<FilaNomina> filas = filasConsulta();
    // Any row of another employee will do: with the old filter kept, the query would find nothing
    // for it.
    const auto otro = std::find_if(filas.begin(), filas.end(), [](const FilaNomina& f) {
        return f.empleado != kEmpleado.toDouble();
    });
    ASSERT_NE(otro, filas.end());
    const int suel = parametro("COD_SUEL", 1);
    dm->DetallePreno(suel, 0, u"nm_preno"_s, false, otro->empleado, otro->contrato);
    bool ordenadas = false;
    const std::map<int, double> obtenidas = filasDpreno(dm->QryDpreno, &ordenadas);
    EXPECT_FALSE(obtenidas.empty());
    esperarIguales(obtenidas, cantidadesPorMes(filas, {suel}, otro->empleado, otro->contrato));
    // The conditions were built anew from the query as it last ran, so the old marker is gone.
    EXPECT_FALSE(gStCondicion.contains(u":QBE_P1"_s));
}

TEST_F(ExportTest, TheStatementsAreWrittenToTheCharacterWithEveryMarkerBound) {
    escribirPlantilla();
    abrir();
    const QDate desde(anio, 2, 1), hasta(anio, 2, 28);
    consultar(0, desde, hasta, {igual(u"nro_cont"_s, u"CT000000-1"_s)});
    dm->ExportarExcel();
    // A copy, so that the later statements are held against what the export used even if a call
    // changes the global.
    const QString condicion = gStCondicion;
    ASSERT_TRUE(condicion.contains(u"A.NRO_CONT = :QBE_P1"_s)) << condicion.toStdString();
    EXPECT_FALSE(condicion.contains(u"CT000000"_s)) << "the user's text is a bound value";

    // Contributions: seven lines, blanks to fixed widths, the sub-select on
    // the export's table.
    const QStringList provisiones{
        u"SELECT COD_PROV,FEC_LIQU, SUM(VAL_LIQU) AS VAL_LIQU FROM NM_PROPA"_s.leftJustified(91),
        u"WHERE  COD_EMPR = :PCODEMPR AND  IND_PROV  = 'A'"_s.leftJustified(89),
        u"  AND  FEC_LIQU >= :FECINIC AND  FEC_LIQU <= :FECFINA"_s.leftJustified(91),
        u"  AND COD_PROV   =:PCODPROV AND COD_EMPL IN (SELECT DISTINCT COD_EMPL"_s.leftJustified(
            91),
        QString(45, u' ') + u"FROM NM_PRENO A WHERE "_s + condicion + u")"_s,
        u"GROUP BY COD_PROV,FEC_LIQU"_s.leftJustified(91),
        u"ORDER BY FEC_LIQU"_s.leftJustified(91),
    };
    // The lines are compared with their trailing blanks. leftJustified() pads a line but does not
    // cut it, and the line with the sub-select is not padded, as its length depends on the
    // conditions.
    EXPECT_EQ(dm->QryNmPropa.SQL().Lines(), provisiones);
    EXPECT_EQ(dm->QryNmPropa.ParamByName(u"QBE_P1"_s).Value(), rtl::Variant(u"CT000000-1"_s));
    // The :QBE_ markers come in with the pasted conditions, so each statement that takes those in
    // must bind them as well.
    EXPECT_EQ(dm->QryNmPropa.ParamByName(u"QBE_EMPR"_s).Value(), rtl::Variant(1));

    // An amount row's statement, prepared and not opened.
    const rtl::TDateTime inicio = rtl::EncodeDate(anio, 2, 3), fin = rtl::EncodeDate(anio, 2, 4);
    // 3 and 4 February lie inside the exported month but differ from its ends, so the values bound
    // below show that the dates passed in are used and not those of the export.
    dm->ConsultaDetalleSQL(u"nm_acumu"_s, u"val_tota"_s, 52, inicio, fin);
    EXPECT_FALSE(dm->QryDpreno.Active());
    EXPECT_EQ(dm->QryDpreno.SQL().Lines(),
              (QStringList{u"SELECT  cod_conc,mes_acum,sum(val_tota) as val_acum "_s,
                           u"FROM nm_acumu A"_s, u"WHERE cod_empr = :PCODEMPR  "_s,
                           u" and  cod_conc =  :PCODCONC "_s, u" and "_s + condicion,
                           u" group by cod_conc, mes_acum "_s, u" Order by mes_acum "_s}));
    EXPECT_EQ(dm->QryDpreno.ParamByName(u"PCODEMPR"_s).Value(), rtl::Variant(1));
    EXPECT_EQ(dm->QryDpreno.ParamByName(u"PCODCONC"_s).Value(), rtl::Variant(52));
    EXPECT_EQ(dm->QryDpreno.ParamByName(u"FECINIC"_s).Value(), rtl::Variant(inicio));
    EXPECT_EQ(dm->QryDpreno.ParamByName(u"FECFINA"_s).Value(), rtl::Variant(fin));
    EXPECT_EQ(dm->QryDpreno.ParamByName(u"QBE_P1"_s).Value(), rtl::Variant(u"CT000000-1"_s));

    // A quantity row: its fourth line names only the concepts it is given.
    struct Caso {
        const char* porque;
        int concepto, concepto1;
        bool tardanzas;
        QString linea;
        bool conConcepto, conConcepto1;
    };
    // With two concepts the OR needs its parentheses, or it would break out of the conditions
    // joined by AND around it. The lateness case is given concept 3 on purpose, to show that it is
    // neither written nor bound.
    const Caso casos[] = {
        {"one concept", 1, 0, false, u" and  cod_conc =  :PCODCONC "_s, true, false},
        {"two concepts", 3, 4, false, u" and  (cod_conc =  :PCODCONC OR cod_conc = :PCODCON1 )"_s,
         true, true},
        {"the lateness group, concepts unused", 3, 0, true,
         u" and  cod_conc in(SELECT COD_CONC FROM NM_PROTO WHERE COD_EMPR = :PCODEMPR AND "
         u"COD_PROT = 1)"_s,
         false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        dm->DetalleVariables(c.concepto, c.concepto1, 40, u"NM_PRENO"_s, c.tardanzas);
        EXPECT_EQ(DNmVosel::gInFila, 40);
        ASSERT_TRUE(dm->QryDpreno.Active());
        const QStringList lineas = dm->QryDpreno.SQL().Lines();
        // Stops the case here if lines are missing, since they are read by position below.
        ASSERT_EQ(lineas.size(), 7);
        EXPECT_EQ(lineas[0], u"SELECT  cod_conc,mes_acum,sum(can_acum) as val_acum "_s);
        EXPECT_EQ(lineas[1], u"FROM NM_PRENO A"_s);
        EXPECT_EQ(lineas[3], c.linea);
        EXPECT_EQ(lineas[4], u" and "_s + condicion);
        const data::TParams& p = dm->QryDpreno.Params();
        // Parameters follow the markers in the text, so a concept that is not used must leave no
        // parameter behind.
        EXPECT_EQ(p.FindParam(u"PCODCONC"_s) != nullptr, c.conConcepto);
        EXPECT_EQ(p.FindParam(u"PCODCON1"_s) != nullptr, c.conConcepto1);
        if (c.conConcepto1) {
            EXPECT_EQ(p.FindParam(u"PCODCON1"_s)->Value(), rtl::Variant(c.concepto1));
        }
        // No dates are passed to this call; it takes the period from the globals, unlike the
        // amount row above.
        EXPECT_EQ(p.FindParam(u"FECINIC"_s)->Value(), rtl::Variant(DNmVosel::gDtFecInic));
        EXPECT_EQ(p.FindParam(u"QBE_P1"_s)->Value(), rtl::Variant(u"CT000000-1"_s));
    }
}
