#pragma once
// Synthetic data for the print templates: the grouped and standard client
// data sets built in memory with the fields and index the report gives them,
// the company data set, a fixed locale and the texts of prepared pages.

#include "../rtl/TestLocale.h"
#include "data/ClientDataSet.h"
#include "report/agrupamientos/Agrupamientos.h"
#include "report/templates/Marco.h"
#include "report/templates/PlantillaAgrupada.h"
#include "report/templates/VariablesPlantilla.h"
#include "reportkit/Prepared.h"
#include "rtl/DateTime.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QStringList>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fixture {

using Meses = std::array<double, 12>;

/// The groupings by their index in the grouping choice.
enum class Agrupamiento { Estandar, CentroCostos, Cargo, NivelCargo, CargoRelacionado };

/// The row of the grouping table of a grouping.
inline const Agrupamientos::TAgrupamiento& fila(Agrupamiento agrupamiento) {
    const Agrupamientos::TAgrupamiento* a = Agrupamientos::Agrupamiento(int(agrupamiento));
    if (!a)
        throw std::out_of_range("no grouping " + std::to_string(int(agrupamiento)));
    return *a;
}

/// The Spanish test locale with fixed month abbreviations.
inline rtl::FormatSettings localePlantillas() {
    rtl::FormatSettings s = spanishSettings();
    s.shortMonthNames = {QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"),
                         QStringLiteral("abr"), QStringLiteral("may"), QStringLiteral("jun"),
                         QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("sep"),
                         QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};
    return s;
}

/// Sets the test locale for the life of a test.
class LocaleScope {
public:
    LocaleScope()
        : saved_(rtl::formatSettings()) {
        rtl::setFormatSettings(localePlantillas());
    }
    ~LocaleScope() { rtl::setFormatSettings(saved_); }

private:
    rtl::FormatSettings saved_;
};

inline void addMonthFields(data::TClientDataSet& ds) {
    for (int k = 1; k <= 12; ++k)
        ds.FieldDefs().Add(Plantillas::CampoMes(k), data::FieldType::Float);
}

inline void setMonths(data::TDataSet& ds, const Meses& meses) {
    for (int k = 1; k <= 12; ++k)
        ds.FieldByName(Plantillas::CampoMes(k)).SetAsFloat(meses[std::size_t(k - 1)]);
}

/// One line of a grouped data set.
struct LineaAgrupada {
    rtl::Variant clave; // the key, text or number as the data set's key field
    QString nombre;
    int concepto;
    QString nombreConcepto;
    QString tipo;
    Meses meses{};
};

/// A grouped data set of a key (COD_CCOS a 16-bit integer, the other keys
/// text), indexed as the report command indexes it: key, type descending,
/// concept, letter case ignored.
inline std::unique_ptr<data::TClientDataSet>
grouped(const Agrupamientos::TAgrupamiento& agrupamiento,
        const std::vector<LineaAgrupada>& lineas) {
    auto ds = std::make_unique<data::TClientDataSet>(agrupamiento.Alias);
    const struct {
        QString CampoClave, CampoNombre;
    } clave{agrupamiento.Clave->Campo.Nombre, agrupamiento.Clave->Nombre.Nombre};
    const bool numeric = clave.CampoClave == u"COD_CCOS";
    ds->FieldDefs().Add(clave.CampoClave,
                        numeric ? data::FieldType::SmallInt : data::FieldType::FixedChar,
                        numeric ? 0 : 6);
    // The key names as wide as the server's columns.
    const int ancho = clave.CampoNombre == u"NOM_CARE"   ? 128
                      : clave.CampoNombre == u"NOM_CCOS" ? 90
                                                         : 40;
    ds->FieldDefs().Add(clave.CampoNombre, data::FieldType::FixedChar, ancho);
    ds->FieldDefs().Add(QStringLiteral("COD_CONC"), data::FieldType::SmallInt);
    ds->FieldDefs().Add(QStringLiteral("NOM_CONC"), data::FieldType::FixedChar, 40);
    ds->FieldDefs().Add(QStringLiteral("TIP_CONC"), data::FieldType::FixedChar, 1);
    ds->FieldDefs().Add(QStringLiteral("FEC_ACUM"), data::FieldType::DateTime);
    addMonthFields(*ds);
    ds->CreateDataSet();
    data::TIndexDef index;
    index.Name = QStringLiteral("IN_") + clave.CampoClave;
    index.Fields = clave.CampoClave + QStringLiteral(";TIP_CONC;COD_CONC");
    index.DescFields = QStringLiteral("TIP_CONC");
    index.Options = data::ixCaseInsensitive;
    ds->IndexDefs().Add(index);
    ds->SetIndexName(index.Name);
    for (const LineaAgrupada& l : lineas) {
        ds->Append();
        ds->FieldByName(clave.CampoClave).SetValue(l.clave);
        ds->FieldByName(clave.CampoNombre).SetAsString(l.nombre);
        ds->FieldByName(QStringLiteral("COD_CONC")).SetAsInteger(l.concepto);
        ds->FieldByName(QStringLiteral("NOM_CONC")).SetAsString(l.nombreConcepto);
        ds->FieldByName(QStringLiteral("TIP_CONC")).SetAsString(l.tipo);
        setMonths(*ds, l.meses);
        ds->Post();
    }
    return ds;
}

/// One line of the standard data set: an employee, a contract and a concept.
struct LineaEstandar {
    double empleado;
    QString contrato;
    int concepto;
    QString nombreConcepto;
    QString tipo;
    Meses meses{};
    QString indActi = QStringLiteral("A");
    rtl::Variant fecDeja = rtl::Variant::null();
    double basico = 1000000.0;
    QString nombre = QStringLiteral("Ana María");
    QString apellido = QStringLiteral("Pérez Gómez");
    QString cargo = QStringLiteral("Analista");
    QString centroCostos = QStringLiteral("Administración");
    QString entidad = QStringLiteral("Fondo Uno");
};

/// A text of `n` characters of the widest letter, in words of nine and
/// blanks, as long as a field of that width holds.
inline QString widest(int n) {
    QString text;
    while (text.size() < n)
        text += (text.size() % 10 == 9) ? u' ' : u'W';
    if (text.endsWith(u' '))
        text.back() = u'W';
    return text;
}

/// The widest amounts of the fields, either sign.
inline constexpr double kImporteMayor = 999999999999.99;

/// CdsRptEstandar with its fields, indexed by employee, contract, type
/// descending, concept and date.
inline std::unique_ptr<data::TClientDataSet> standard(const std::vector<LineaEstandar>& lineas) {
    using data::FieldType;
    auto ds = std::make_unique<data::TClientDataSet>(QStringLiteral("CdsRptEstandar"));
    data::TFieldDefs& f = ds->FieldDefs();
    f.Add(QStringLiteral("COD_EMPL"), FieldType::Float);
    f.Add(QStringLiteral("NRO_CONT"), FieldType::String, 12);
    f.Add(QStringLiteral("COD_CONC"), FieldType::SmallInt);
    f.Add(QStringLiteral("NOM_CONC"), FieldType::String, 40);
    f.Add(QStringLiteral("FEC_ACUM"), FieldType::DateTime);
    f.Add(QStringLiteral("TIP_CONC"), FieldType::String, 1);
    f.Add(QStringLiteral("NOM_EMPL"), FieldType::String, 45);
    f.Add(QStringLiteral("APE_EMPL"), FieldType::String, 45);
    f.Add(QStringLiteral("COD_CARG"), FieldType::String, 6);
    f.Add(QStringLiteral("NOM_CARG"), FieldType::String, 40);
    f.Add(QStringLiteral("COD_CCOS"), FieldType::SmallInt);
    f.Add(QStringLiteral("NOM_CCOS"), FieldType::String, 90);
    f.Add(QStringLiteral("IND_ACTI"), FieldType::String, 1);
    f.Add(QStringLiteral("FEC_INGR"), FieldType::DateTime);
    f.Add(QStringLiteral("FEC_CONT"), FieldType::DateTime);
    f.Add(QStringLiteral("FEC_DEJA"), FieldType::DateTime);
    f.Add(QStringLiteral("SUE_BASI"), FieldType::Float);
    f.Add(QStringLiteral("NOM_ENTI"), FieldType::String, 40);
    addMonthFields(*ds);
    ds->CreateDataSet();
    data::TIndexDef index;
    index.Name = QStringLiteral("IndiceRpt");
    index.Fields = QStringLiteral("COD_EMPL;NRO_CONT;TIP_CONC;COD_CONC;FEC_ACUM");
    index.DescFields = QStringLiteral("TIP_CONC");
    ds->IndexDefs().Add(index);
    ds->SetIndexName(index.Name);
    for (const LineaEstandar& l : lineas) {
        ds->Append();
        ds->FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(l.empleado);
        ds->FieldByName(QStringLiteral("NRO_CONT")).SetAsString(l.contrato);
        ds->FieldByName(QStringLiteral("COD_CONC")).SetAsInteger(l.concepto);
        ds->FieldByName(QStringLiteral("NOM_CONC")).SetAsString(l.nombreConcepto);
        ds->FieldByName(QStringLiteral("FEC_ACUM")).SetAsDateTime(rtl::EncodeDate(2021, 1, 1));
        ds->FieldByName(QStringLiteral("TIP_CONC")).SetAsString(l.tipo);
        ds->FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(l.nombre);
        ds->FieldByName(QStringLiteral("APE_EMPL")).SetAsString(l.apellido);
        ds->FieldByName(QStringLiteral("COD_CARG")).SetAsString(QStringLiteral("AN01"));
        ds->FieldByName(QStringLiteral("NOM_CARG")).SetAsString(l.cargo);
        ds->FieldByName(QStringLiteral("COD_CCOS")).SetAsInteger(100);
        ds->FieldByName(QStringLiteral("NOM_CCOS")).SetAsString(l.centroCostos);
        ds->FieldByName(QStringLiteral("IND_ACTI")).SetAsString(l.indActi);
        ds->FieldByName(QStringLiteral("FEC_INGR")).SetAsDateTime(rtl::EncodeDate(2019, 2, 1));
        ds->FieldByName(QStringLiteral("FEC_CONT")).SetAsDateTime(rtl::EncodeDate(2019, 2, 4));
        ds->FieldByName(QStringLiteral("FEC_DEJA")).SetValue(l.fecDeja);
        ds->FieldByName(QStringLiteral("SUE_BASI")).SetAsFloat(l.basico);
        ds->FieldByName(QStringLiteral("NOM_ENTI")).SetAsString(l.entidad);
        setMonths(*ds, l.meses);
        ds->Post();
    }
    return ds;
}

/// The company data set: one company with a small logo.
inline std::unique_ptr<data::TClientDataSet> company() {
    using data::FieldType;
    auto ds = std::make_unique<data::TClientDataSet>(QStringLiteral("CdsGnEmpre"));
    ds->FieldDefs().Add(QStringLiteral("COD_EMPR"), FieldType::SmallInt);
    ds->FieldDefs().Add(QStringLiteral("INI_EMPR"), FieldType::String, 10);
    ds->FieldDefs().Add(QStringLiteral("NOM_EMPR"), FieldType::String, 60);
    ds->FieldDefs().Add(QStringLiteral("BMP_REPO"), FieldType::Blob);
    ds->FieldDefs().Add(QStringLiteral("NIT_EMPR"), FieldType::Float);
    ds->FieldDefs().Add(QStringLiteral("PAI_EMPR"), FieldType::String, 3);
    ds->FieldDefs().Add(QStringLiteral("DIR_EMPR"), FieldType::String, 60);
    ds->CreateDataSet();
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(qRgb(20, 60, 160));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    ds->Append();
    ds->FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(1);
    ds->FieldByName(QStringLiteral("INI_EMPR")).SetAsString(QStringLiteral("CEJ"));
    ds->FieldByName(QStringLiteral("NOM_EMPR"))
        .SetAsString(QStringLiteral("Compañía de Ejemplo S.A."));
    ds->FieldByName(QStringLiteral("BMP_REPO")).SetValue(rtl::Variant(png));
    ds->FieldByName(QStringLiteral("NIT_EMPR")).SetAsFloat(900123456);
    ds->FieldByName(QStringLiteral("PAI_EMPR")).SetAsString(QStringLiteral("CO"));
    ds->FieldByName(QStringLiteral("DIR_EMPR")).SetAsString(QStringLiteral("Calle 1"));
    ds->Post();
    ds->First();
    return ds;
}

/// The variables of a report from 15 November 2020 to 31 January 2021.
inline Plantillas::TValoresPlantilla valores(int agrupamiento) {
    Plantillas::TValoresPlantilla v;
    v.gDtFecInic = rtl::EncodeDate(2020, 11, 15);
    v.gDtFecFina = rtl::EncodeDate(2021, 1, 31);
    v.RdgAgrupamiento = agrupamiento;
    v.CmbOrigen = QStringLiteral("Acumulados");
    v.CodUsua = QStringLiteral("JPEREZ");
    v.NomProg = QStringLiteral("QNmVOsEL");
    v.ShortDateFormat = rtl::formatSettings().shortDateFormat;
    return v;
}

/// The texts of a prepared page in the order they were laid out; the lines
/// of a text joined by '\n'.
inline QStringList pageTexts(const reportkit::PreparedReport& r, int page) {
    QStringList out;
    const reportkit::PreparedPage& p = r.pages().at(std::size_t(page));
    for (const reportkit::Item& it : p.items())
        if (it.kind == reportkit::ItemKind::Text)
            out << p.text(it);
    return out;
}

/// The texts with the lines of a wrapped text joined by a blank.
inline QStringList flat(QStringList texts) {
    for (QString& t : texts)
        t.replace(u'\n', u' ');
    return texts;
}

inline QStringList allTexts(const reportkit::PreparedReport& r) {
    QStringList out;
    for (int i = 0; i < r.pageCount(); ++i)
        out << pageTexts(r, i);
    return out;
}

/// The `n` texts laid out after the first text equal to `label` (after the
/// `occurrence`-th one, counting from 0); fails the test when there is none.
inline QStringList textsAfter(const QStringList& texts, const QString& label, int n,
                              int occurrence = 0) {
    qsizetype at = -1;
    for (int i = 0; i <= occurrence; ++i) {
        at = texts.indexOf(label, at + 1);
        if (at < 0) {
            ADD_FAILURE() << "no text " << label.toStdString() << " #" << occurrence;
            return {};
        }
    }
    return texts.mid(at + 1, n);
}

/// Twelve "0,00" with the given texts in front, then the total.
inline QStringList amounts(QStringList front, const QString& total) {
    while (front.size() < 12)
        front << QStringLiteral("0,00");
    return front << total;
}

} // namespace fixture
