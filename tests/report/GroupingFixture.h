#pragma once
// The parameter window and its data module on the fake server, with an
// aggregate provider that answers the rows a test lays out and a pension-fund
// lookup that answers from `fondos`, comparing contracts without trailing
// blanks as both database backends do.

#include "ReportFixture.h"
#include "rtl/DateTime.h"
#include "shared/UGnLibre.h"
#include "vcl/Screen.h"

#include <map>
#include <optional>
#include <utility>

namespace grouping {

using namespace Qt::StringLiterals;
using data::FieldType;

inline rtl::TDateTime fecha(int year, int month, int day) {
    return rtl::EncodeDate(year, month, day);
}

/// One row of the standard aggregate: one line and one accumulation date.
struct FilaEstandar {
    double empleado;
    QString contrato; ///< as the server sends it (padded or not)
    QString tipo;
    int concepto;
    rtl::TDateTime fecAcum;
    double valor;
    QString indActi = u"A"_s;
    std::optional<rtl::TDateTime> fecDeja = std::nullopt;
};

/// The standard aggregate's columns, in the order of its SELECT list; texts
/// of fixed width as the server sends them, padded.
inline FakeTable tablaEstandar(const std::vector<FilaEstandar>& filas) {
    FakeTable t{{{u"COD_EMPL"_s, FieldType::Float},
                 {u"NRO_CONT"_s, FieldType::FixedChar, 12},
                 {u"NOM_EMPL"_s, FieldType::FixedChar, 25},
                 {u"APE_EMPL"_s, FieldType::FixedChar, 25},
                 {u"TIP_CONC"_s, FieldType::FixedChar, 1},
                 {u"COD_CONC"_s, FieldType::SmallInt},
                 {u"NOM_CONC"_s, FieldType::String, 40},
                 {u"FEC_ACUM"_s, FieldType::DateTime},
                 {u"COD_CARG"_s, FieldType::FixedChar, 6},
                 {u"NOM_CARG"_s, FieldType::FixedChar, 40},
                 {u"COD_CCOS"_s, FieldType::SmallInt},
                 {u"NOM_CCOS"_s, FieldType::FixedChar, 90},
                 {u"SUE_BASI"_s, FieldType::Float},
                 {u"IND_ACTI"_s, FieldType::FixedChar, 1},
                 {u"FEC_CONT"_s, FieldType::DateTime},
                 {u"FEC_INGR"_s, FieldType::DateTime},
                 {u"FEC_DEJA"_s, FieldType::DateTime},
                 {u"VAL_ACUM"_s, FieldType::Float}},
                {}};
    for (const FilaEstandar& f : filas)
        t.rows.push_back({f.empleado, f.contrato, u"ANA"_s.leftJustified(25, u' '),
                          u"PEREZ"_s.leftJustified(25, u' '), f.tipo, f.concepto,
                          u"CONCEPTO %1"_s.arg(f.concepto), f.fecAcum, u"AN"_s.leftJustified(6),
                          u"ANALISTA"_s.leftJustified(40), 3, u"VENTAS"_s.leftJustified(90),
                          2500000.5, f.indActi, fecha(2019, 2, 4), fecha(2019, 2, 1),
                          f.fecDeja ? rtl::Variant(*f.fecDeja) : rtl::Variant::null(), f.valor});
    return t;
}

/// One row of a key grouping's aggregate.
struct FilaClave {
    rtl::Variant clave; ///< a number for the cost centre, a text otherwise
    QString nombre;
    int concepto;
    QString tipo;
    rtl::TDateTime fecAcum;
    double valor;
};

inline FakeTable tablaClave(int agrupamiento, const std::vector<FilaClave>& filas) {
    static const struct {
        const char16_t* clave;
        const char16_t* nombre;
        FieldType tipo;
    } claves[] = {{u"COD_CCOS", u"NOM_CCOS", FieldType::SmallInt},
                  {u"COD_CARG", u"NOM_CARG", FieldType::FixedChar},
                  {u"COD_NIVE", u"NOM_NIVE", FieldType::FixedChar},
                  {u"COD_CARE", u"NOM_CARE", FieldType::FixedChar}};
    const auto& k = claves[agrupamiento - 1];
    FakeTable t{{{QString::fromUtf16(k.clave), k.tipo, k.tipo == FieldType::SmallInt ? 0 : 6},
                 {QString::fromUtf16(k.nombre), FieldType::FixedChar, 40},
                 {u"COD_CONC"_s, FieldType::SmallInt},
                 {u"NOM_CONC"_s, FieldType::FixedChar, 40},
                 {u"TIP_CONC"_s, FieldType::FixedChar, 1},
                 {u"FEC_ACUM"_s, FieldType::DateTime},
                 {u"VAL_ACUM"_s, FieldType::Float}},
                {}};
    for (const FilaClave& f : filas)
        t.rows.push_back({f.clave, f.nombre, f.concepto, u"CONCEPTO %1"_s.arg(f.concepto), f.tipo,
                          f.fecAcum, f.valor});
    return t;
}

class GroupingFixture : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        server.setHandler(u"DtsPAgrRepor"_s, [this](const QString&, const data::TParams&) {
            if (durante)
                durante();
            return agregado;
        });
        server.setHandler(u"DtsPNmEntid"_s, [this](const QString&, const data::TParams& p) {
            if (duranteBusqueda)
                duranteBusqueda();
            FakeTable t{{{u"COD_ENTI"_s, FieldType::SmallInt},
                         {u"COD_SUCU"_s, FieldType::SmallInt},
                         {u"NIT_ENTI"_s, FieldType::Float},
                         {u"NOM_ENTI"_s, FieldType::FixedChar, 40}},
                        {}};
            const auto f =
                fondos.find({p.ParamByName(u"PFL_COD_EMPL"_s).AsFloat(),
                             rtl::TrimRight(p.ParamByName(u"PST_NRO_CONT"_s).AsString())});
            if (f != fondos.end() && p.ParamByName(u"PST_TIP_ENTI"_s).AsString() == u"AFP")
                t.rows.push_back({1, 0, 900100200.0, f->second.leftJustified(40)});
            return t;
        });
    }

    /// The months of a period in the table, as the report command writes them.
    void meses(std::initializer_list<int> lista) {
        dm->gArInMeses.Limpiar();
        int i = 1;
        for (const int m : lista)
            dm->gArInMeses[i++] = m;
    }

    /// The target of grouping `indice` open, empty and indexed as the report
    /// command leaves it.
    data::TClientDataSet& preparar(int indice) {
        data::TClientDataSet& ds = dm->Agrupamiento(indice)->Datos;
        if (!ds.Active())
            ds.CreateDataSet();
        ds.EmptyDataSet();
        return ds;
    }

    /// AgruparDatos on grouping `indice` with the query's period parameters
    /// set to March 2024.
    void agrupar(int indice, const QString& tabla = u"nm_preno"_s) {
        data::SClientDataSet& q = dm->Agrupamiento(indice)->Consulta;
        q.ParamByName(u"FECINIC"_s).SetAsDateTime(fecha(2024, 3, 1));
        q.ParamByName(u"FECFINA"_s).SetAsDateTime(fecha(2024, 3, 31));
        dm->AgruparDatos(std::int16_t(indice), tabla, q, preparar(indice));
    }

    /// The lines of a grouped data set, each as "field=value" texts of the
    /// fields asked for.
    static std::vector<QStringList> lineas(data::TDataSet& ds, const QStringList& campos) {
        std::vector<QStringList> out;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList l;
            for (const QString& c : campos)
                l << c + u'=' + ds.FieldByName(c).AsString();
            out.push_back(l);
        }
        return out;
    }

    FakeTable agregado;
    std::map<std::pair<double, QString>, QString> fondos;
    /// Run by the fake server while the statement or a lookup is answered.
    std::function<void()> durante;
    std::function<void()> duranteBusqueda;
};

} // namespace grouping
