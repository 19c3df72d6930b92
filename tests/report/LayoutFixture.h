#pragma once
// The month-by-concept print layout created as the module's load creates it,
// over the parameter window and the data module on a fake server: the test
// fills CdsReporte and prepares the layout, as a caller would. The lookups of
// the employee block and of the salary row answer what the test puts in
// `contrato`, `historiaSueldo`, `sueldoContrato` and the rest (nothing by
// default); QryDpreno answers `cantidades` by concept.

#include "../reportkit/PreparedText.h"
#include "ReportFixture.h"
#include "report/RNmVosel.h"
#include "rtl/DateTime.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <map>
#include <optional>

class LayoutFixture : public ReportFixture {
protected:
    using Variant = rtl::Variant;

    void SetUp() override {
        ReportFixture::SetUp();
        rtl::setFormatSettings(englishSettings());
        using data::FieldType;
        server.setHandler(
            QStringLiteral("DtsPTemporal"), [this](const QString& sql, const data::TParams&) {
                if (sql.contains(QStringLiteral("FROM NM_CONTR A")))
                    return tabla(kContrato, contrato);
                if (sql.contains(QStringLiteral("AC_PLANT")))
                    return tabla({{QStringLiteral("TIP_CARG"), FieldType::String}}, tipoCargo);
                return tabla({{QStringLiteral("NOM_ENTI"), FieldType::String}}, fondoPension);
            });
        const std::vector<data::ColumnInfo> cargo{{QStringLiteral("COD_CARG"), FieldType::String},
                                                  {QStringLiteral("NOM_CARG"), FieldType::String}};
        server.setHandler(QStringLiteral("DtsPCargoAcumuPreno"),
                          [this, cargo](const QString&, const data::TParams&) {
                              return tabla(cargo, cargoAcumulado);
                          });
        server.setHandler(QStringLiteral("DtsPNmHicar"),
                          [this, cargo](const QString&, const data::TParams&) {
                              return tabla(cargo, cargoHistoria);
                          });
        server.setHandler(
            QStringLiteral("DtsPNmHsuel"), [this](const QString&, const data::TParams&) {
                return tabla({{QStringLiteral("SUE_BASI"), FieldType::Float}}, historiaSueldo);
            });
        server.setHandler(QStringLiteral("DtsPNmContr"),
                          [this](const QString&, const data::TParams&) {
                              return tabla({{QStringLiteral("FEC_SUEL"), FieldType::DateTime},
                                            {QStringLiteral("SUE_BASI"), FieldType::Float}},
                                           sueldoContrato);
                          });
        server.setHandler(
            QStringLiteral("DtsPDpreno"), [this](const QString& sql, const data::TParams& p) {
                FakeTable t{{{QStringLiteral("cod_conc"), FieldType::SmallInt},
                             {QStringLiteral("mes_acum"), FieldType::SmallInt},
                             {QStringLiteral("val_acum"), FieldType::Float}},
                            {}};
                // The lateness group's members, or the one or two concepts asked.
                std::vector<int> conceptos;
                if (sql.contains(QStringLiteral("NM_PROTO")))
                    conceptos = grupoTardanza;
                else
                    for (const char16_t* nombre : {u"PCODCONC", u"PCODCON1"})
                        if (const data::TParam* param = p.FindParam(QString::fromUtf16(nombre));
                            param && !param->IsNull())
                            conceptos.push_back(param->AsInteger());
                for (const auto& [concepto, mes, valor] : cantidades)
                    if (std::find(conceptos.begin(), conceptos.end(), concepto) != conceptos.end())
                        t.rows.push_back({concepto, mes, valor});
                return t;
            });
        // The payroll parameters with a concept of its own for each quantity
        // row: days worked 10, bonus days 11 and 12.
        server.setHandler(
            QStringLiteral("DtsPNmParco"), [this](const QString&, const data::TParams& p) {
                FakeTable t;
                std::vector<Variant> fila;
                const data::TFields& campos = dm->QryNmParco.Fields();
                for (int i = 0; i < campos.Count(); ++i) {
                    const QString nombre = campos[i].FieldName();
                    t.columns.push_back({nombre, campos[i].DataType(), campos[i].Size()});
                    fila.push_back(nombre == u"cod_empr"   ? Variant(p[0].AsInteger())
                                   : nombre == u"cod_suel" ? Variant(10)
                                   : nombre == u"cod_pri1" ? Variant(11)
                                   : nombre == u"cod_pri2" ? Variant(12)
                                   : campos[i].DataType() == FieldType::SmallInt ? Variant(1)
                                                                                 : Variant::null());
                }
                t.rows.push_back(fila);
                return t;
            });
        vcl::Application().CreateForm(RNmVosel::RptNmVosel);
        rpt = RNmVosel::RptNmVosel;
        // The company's payroll parameters and attribute come with its choice.
        elegirEmpresa(0);
        dm->CdsReporte.SetIndexName(QStringLiteral("DEFAULT_EMPLEADO"));
        periodo(QDate(2021, 1, 1), QDate(2021, 5, 31));
    }
    void TearDown() override {
        vcl::FreeAndNil(RNmVosel::RptNmVosel);
        UNmVosel::gSmOpcRpt = 0;
        UNmVosel::gBoIncSuel = false;
        UNmVosel::gSmIndEmpr = 0;
        UNmVosel::gStMascEmpl.clear();
        ReportFixture::TearDown();
    }

    /// Chooses the company of the list's entry `index` as the user does.
    void elegirEmpresa(int index) {
        form->cmbEmpresa->setCurrentIndex(index);
        emit form->cmbEmpresa->activated(index);
    }

    /// The period as the parameter form holds it: the globals and the edits.
    void periodo(QDate inicio, QDate fin) {
        DNmVosel::gDtFecInic = rtl::fromQDate(inicio);
        DNmVosel::gDtFecFina = rtl::fromQDate(fin);
        form->EdtFecInic->setText(rtl::DateToStr(DNmVosel::gDtFecInic));
        form->EdtFecFina->setText(rtl::DateToStr(DNmVosel::gDtFecFina));
    }

    /// One row of CdsReporte.
    void fila(const char* tipo, int concepto, const QString& nombre, QDate fecha, double valor,
              double empleado = 45, const QString& numeroContrato = QStringLiteral("C-1"),
              const QString& nombreEmpleado = QStringLiteral("ANA PEREZ")) {
        data::TClientDataSet& cds = dm->CdsReporte;
        cds.Append();
        cds.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(empleado);
        cds.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(numeroContrato);
        cds.FieldByName(QStringLiteral("COD_CONC")).SetAsInteger(concepto);
        cds.FieldByName(QStringLiteral("NOM_CONC")).SetAsString(nombre);
        cds.FieldByName(QStringLiteral("FEC_ACUM")).SetAsDateTime(rtl::fromQDate(fecha));
        cds.FieldByName(QStringLiteral("VAL_ACUM")).SetAsFloat(valor);
        cds.FieldByName(QStringLiteral("TIP_CONC")).SetAsString(QString::fromLatin1(tipo));
        cds.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(nombreEmpleado);
        cds.Post();
    }

    reportkit::PreparedReport preparar() { return rpt->QCKReporte.prepare(); }

    /// The texts printed on the line of the first text `primero` (the same
    /// top on the same page), from left to right; empty when it is not printed.
    static QStringList linea(const reportkit::PreparedReport& r, const QString& primero,
                             int ocurrencia = 0) {
        for (const reportkit::PreparedPage& p : r.pages()) {
            for (const reportkit::Item& it : p.items()) {
                if (it.kind != reportkit::ItemKind::Text || p.text(it) != primero ||
                    ocurrencia-- > 0)
                    continue;
                std::vector<std::pair<float, QString>> celdas;
                for (const reportkit::Item& o : p.items())
                    if (o.kind == reportkit::ItemKind::Text && std::abs(o.y - it.y) < 0.3 &&
                        o.x >= it.x)
                        celdas.emplace_back(o.x, p.text(o));
                std::sort(celdas.begin(), celdas.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
                QStringList out;
                for (const auto& c : celdas)
                    out << c.second;
                return out;
            }
        }
        return {};
    }

    // What the lookups answer. The contract's columns, in the lookup's order:
    // SUE_BASI, COD_CARG, NOM_CCOS, NOM_CARG, FEC_INGR, FEC_DEJA, IND_ACTI, FEC_CONT.
    static inline const std::vector<data::ColumnInfo> kContrato{
        {QStringLiteral("SUE_BASI"), data::FieldType::Float},
        {QStringLiteral("COD_CARG"), data::FieldType::String},
        {QStringLiteral("NOM_CCOS"), data::FieldType::String},
        {QStringLiteral("NOM_CARG"), data::FieldType::String},
        {QStringLiteral("FEC_INGR"), data::FieldType::DateTime},
        {QStringLiteral("FEC_DEJA"), data::FieldType::DateTime},
        {QStringLiteral("IND_ACTI"), data::FieldType::String},
        {QStringLiteral("FEC_CONT"), data::FieldType::DateTime}};
    std::vector<std::vector<Variant>> contrato, tipoCargo, fondoPension, cargoAcumulado,
        cargoHistoria, historiaSueldo, sueldoContrato;
    /// (concept, month number, quantity) rows of the source.
    std::vector<std::tuple<int, int, double>> cantidades;
    std::vector<int> grupoTardanza;

    RNmVosel::TRptNmVosel* rpt = nullptr;

private:
    static FakeTable tabla(std::vector<data::ColumnInfo> columnas,
                           const std::vector<std::vector<Variant>>& filas) {
        return FakeTable{std::move(columnas), filas};
    }
};
