/*
 * Fills a fake server with enough company data for a window to load, and counts the requests it
 * received. Two providers return a constant table; the other three build their rows on each
 * request from the company code in the parameters, so one provider can answer differently per
 * company. Registration has to come before the first fetch, because the server throws for a
 * provider it has no handler for. The count comes from the server's call log, which also holds
 * calls that ended in an exception.
 */
#pragma once
// A fake application server holding the base tables of the parameter window:
// two companies with their records, payroll parameters, lateness group and
// country digits (company 1: 6 digits; company 2: a country without row).

#include "FakeRemoteServer.h"

#include <QString>

namespace fakenomina {

using namespace Qt::StringLiterals;
using data::FieldType;

// Any code other than 1 gives the second name, so a caller that may hold an unknown code has to
// test it first, as the DtsPGnEmpre handler does.
inline const char16_t* nombreEmpresa(int code) {
    return code == 1 ? u"NOMINA DEMO S.A." : u"ANDINA LTDA";
}

/// Registers DtsPEmpresa, DtsPGnEmpre, DtsPNmParco, DtsPNmPcesa and DtsPGnPapai.
inline void agregarEmpresas(FakeRemoteServer& server) {
    server.setTable(
        u"DtsPEmpresa"_s,
        {{{u"COD_EMPR"_s, FieldType::SmallInt}, {u"NOM_EMPR"_s, FieldType::String, 60}},
         {{1, QString::fromUtf16(nombreEmpresa(1))}, {2, QString::fromUtf16(nombreEmpresa(2))}}});
    server.setHandler(u"DtsPGnEmpre"_s, [](const QString&, const data::TParams& p) {
        const int code = p.ParamByName(u"COD_EMPR"_s).AsInteger();
        FakeTable t{{{u"COD_EMPR"_s, FieldType::SmallInt},
                     {u"INI_EMPR"_s, FieldType::FixedChar, 10},
                     {u"NOM_EMPR"_s, FieldType::String, 60},
                     {u"BMP_REPO"_s, FieldType::Blob},
                     {u"NIT_EMPR"_s, FieldType::String, 20},
                     {u"PAI_EMPR"_s, FieldType::SmallInt},
                     {u"IND_EMPR"_s, FieldType::SmallInt}},
                    {}};
        // An unknown company gets the columns without rows instead of an error. Company 1 points
        // at country 57 and company 2 at 51; DtsPGnPapai below has no row for 51.
        if (code == 1 || code == 2)
            t.rows.push_back({code, code == 1 ? u"DEMO"_s : u"ANDINA"_s,
                              QString::fromUtf16(nombreEmpresa(code)), rtl::Variant::null(),
                              u"900.123.456-7"_s, code == 1 ? 57 : 51, code == 1 ? 6 : 3});
        return t;
    });
    server.setHandler(u"DtsPNmParco"_s, [](const QString&, const data::TParams& p) {
        FakeTable t;
        for (const char16_t* name :
             {u"cod_empr", u"cod_pens", u"cod_volu", u"cod_salu", u"cod_fons", u"cod_rete",
              u"cod_vact", u"cod_vacd", u"cod_vacr", u"cod_pri1", u"cod_pri2", u"cod_cesa",
              u"cod_cesd", u"cod_intc", u"cod_inde", u"cod_suel", u"cod_con1", u"cod_con2",
              u"cod_con3", u"cod_inte", u"cod_tran", u"cod_alim", u"cod_cscg", u"cod_rtpl",
              u"cod_rtfi", u"cod_rtre", u"cod_fore", u"cod_pere", u"cod_sare"})
            t.columns.push_back({QString::fromUtf16(name), FieldType::SmallInt});
        t.columns.push_back({u"act_usua"_s, FieldType::FixedChar, 8});
        t.columns.push_back({u"act_hora"_s, FieldType::DateTime});
        t.columns.push_back({u"act_esta"_s, FieldType::FixedChar, 1});
        // Every cell starts at 1 and some are then overwritten by position. The 29 code columns
        // take indexes 0 to 28, so the three act_ columns land on 29, 30 and 31; adding or
        // removing a name in the list above shifts them.
        std::vector<rtl::Variant> row(t.columns.size(), rtl::Variant(1));
        row[0] = p.ParamByName(u"PCODEMPR"_s).AsInteger();
        row[29] = u"ADMIN"_s;
        row[30] = rtl::TDateTime(45000.0);
        row[31] = u"A"_s;
        t.rows.push_back(row);
        return t;
    });
    server.setTable(u"DtsPNmPcesa"_s, {{{u"PRO_TARD"_s, FieldType::SmallInt}}, {{1}}});
    server.setHandler(u"DtsPGnPapai"_s, [](const QString&, const data::TParams& p) {
        FakeTable t{{{u"COD_INTE"_s, FieldType::SmallInt},
                     {u"NOM_PAIS"_s, FieldType::String, 40},
                     {u"IDE_NDIG"_s, FieldType::SmallInt}},
                    {}};
        if (p.ParamByName(u"COD_EMPR"_s).AsInteger() == 1)
            t.rows.push_back({57, u"COLOMBIA"_s, 6});
        return t;
    });
}

/// How many calls the server has had for `provider`.
inline int llamadas(const FakeRemoteServer& server, const QString& provider) {
    int n = 0;
    for (const auto& c : server.calls)
        n += c.provider == provider;
    return n;
}

} // namespace fakenomina
