#pragma once
// The data module and the parameter window created as the module's load
// creates them, on a fake server: the two companies of FakeNomina, source
// queries that answer one row per employee code of `empleados`, and the
// employee lookup answering from `nombres`.

#include "ExceptionRecorder.h"
#include "FakeNomina.h"
#include "TestLocale.h"
#include "baseform/TQADBQbe.h"
#include "baseform/TfrmFormaReporte.h"
#include "baseform/Upararep.h"
#include "report/DNmVosel.h"
#include "report/UNmVosel.h"
#include "rtl/Format.h"
#include "vcl/Application.h"
#include "vcl/Controls.h"
#include "vcl/Events.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        rtl::setFormatSettings(spanishSettings());
        fakenomina::agregarEmpresas(server);
        for (const char16_t* provider :
             {u"DtsPPreno", u"DtsPAgrCcos", u"DtsPAgrCarg", u"DtsPAgrNcar", u"DtsPAgrCrel"})
            server.setHandler(QString::fromUtf16(provider),
                              [this, provider](const QString&, const data::TParams&) {
                                  return fuente(QString::fromUtf16(provider));
                              });
        server.setHandler(
            QStringLiteral("DtsPEmple"), [this](const QString&, const data::TParams& p) {
                FakeTable t{{{QStringLiteral("COD_EMPL"), data::FieldType::Float},
                             {QStringLiteral("NOM_EMPL"), data::FieldType::FixedChar, 25},
                             {QStringLiteral("APE_EMPL"), data::FieldType::FixedChar, 25}},
                            {}};
                const double code = p.ParamByName(QStringLiteral("CODEMPL")).AsFloat();
                if (const auto n = nombres.find(code); n != nombres.end())
                    t.rows.push_back({code, n->second.first, n->second.second});
                return t;
            });
        Upararep::SustituirServidorRemoto(&server);
        vcl::Application().CreateForm(DNmVosel::DtmNmVosel);
        vcl::Application().CreateForm(UNmVosel::FrmNmVosel);
        dm = DNmVosel::DtmNmVosel;
        form = UNmVosel::FrmNmVosel;
    }
    void TearDown() override {
        vcl::FreeAndNil(UNmVosel::FrmNmVosel);
        vcl::FreeAndNil(DNmVosel::DtmNmVosel);
        Upararep::SustituirServidorRemoto(nullptr);
        rtl::setFormatSettings(rtl::FormatSettings::fromSystemLocale());
    }

    // The rows of a source query: every stored field of its data set, null
    // but for the company and the employee code.
    FakeTable fuente(const QString& provider) {
        const data::TDataSet* ds = nullptr;
        for (int i = 0; i <= 4; ++i) {
            if (dm->Agrupamiento(i)->Consulta.ProviderName() == provider)
                ds = &dm->Agrupamiento(i)->Consulta;
        }
        FakeTable t;
        for (int i = 0; i < ds->FieldCount(); ++i) {
            const data::TField& f = ds->Fields()[i];
            if (!f.Calculated())
                t.columns.push_back({f.FieldName(), f.DataType(), f.Size()});
        }
        for (const double code : empleados) {
            std::vector<rtl::Variant> row(t.columns.size(), rtl::Variant::null());
            for (std::size_t c = 0; c < t.columns.size(); ++c) {
                if (t.columns[c].name.compare(QStringLiteral("cod_empr"), Qt::CaseInsensitive) == 0)
                    row[c] = 1;
                if (t.columns[c].name.compare(QStringLiteral("cod_empl"), Qt::CaseInsensitive) == 0)
                    row[c] = code;
            }
            t.rows.push_back(row);
        }
        return t;
    }

    /// Runs DBQbe1 on the bound query with no condition of the user's.
    void consultar() { form->DBQbe1->Ejecutar({}); }
    /// The message DBQbe1 refuses with, or "" when the query opened.
    QString consultarMensaje() {
        try {
            consultar();
            return {};
        } catch (const rtl::Exception& e) {
            return e.message();
        }
    }

    int llamadas(const QString& provider) const { return fakenomina::llamadas(server, provider); }
    /// The last call the server had for `provider`.
    const FakeRemoteServer::Call& ultimaLlamada(const QString& provider) const {
        for (auto c = server.calls.rbegin(); c != server.calls.rend(); ++c) {
            if (c->provider == provider)
                return *c;
        }
        throw rtl::Exception(QStringLiteral("no call for ") + provider);
    }

    FakeRemoteServer server;
    std::vector<double> empleados{101, 101, 102};
    std::map<double, std::pair<QString, QString>> nombres{
        {101, {QStringLiteral("ANA"), QStringLiteral("PEREZ")}},
        {102, {QStringLiteral("LUIS"), QStringLiteral("GOMEZ")}}};
    ExceptionRecorder recorder;
    DNmVosel::TDtmNmVosel* dm = nullptr;
    UNmVosel::TFrmNmVosel* form = nullptr;
};
