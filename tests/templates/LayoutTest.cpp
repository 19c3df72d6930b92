// The five templates on the widest values their fields hold: every value
// prints whole inside its cell and nothing prints over anything else; the
// cells of a line and the heading row keep one top and one height.
#include "GroupedTemplate.h"
#include "PageGeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Plantillas;
using fixture::kImporteMayor;
using fixture::widest;

namespace {

// Income in months 1 to 11, alternately the widest positive and negative
// amount (its total is the widest too); a deduction of the widest negative
// amount in month 12. So every kind of amount cell holds a widest amount.
const fixture::Meses kIngreso{kImporteMayor, -kImporteMayor, kImporteMayor, -kImporteMayor,
                              kImporteMayor, -kImporteMayor, kImporteMayor, -kImporteMayor,
                              kImporteMayor, -kImporteMayor, kImporteMayor, 0};
const fixture::Meses kDeduccion{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -kImporteMayor};

// A padded code as the server hands a CHAR(6) key: three letters, three blanks.
const QString kClave = QStringLiteral("WWW   ");

struct Prepared {
    std::function<QString(const QString&)> variable; // the get-value handler's text
    reportkit::PreparedReport report;
};

struct Case {
    const char* name;
    int agrupamiento; // 0 the standard template
};

// The fixture's pages and its variables, the fixture kept alive by `keep`.
template <class Fixture>
Prepared preparedBy(const std::shared_ptr<Fixture>& s, std::shared_ptr<void>& keep) {
    keep = s;
    return {[s](const QString& name) {
                rtl::Variant v;
                frxRptAgrCcosGetValue(name, v, s->valores);
                return v.toString();
            },
            s->prepare()};
}

Prepared standard(std::shared_ptr<void>& keep) {
    fixture::LineaEstandar ingreso{.empleado = 99999999999,
                                   .contrato = widest(12),
                                   .concepto = 32767,
                                   .nombreConcepto = widest(40),
                                   .tipo = QStringLiteral("I"),
                                   .meses = kIngreso,
                                   .indActi = QStringLiteral("I"),
                                   .fecDeja = rtl::Variant(rtl::EncodeDate(2020, 12, 31)),
                                   .basico = kImporteMayor,
                                   .nombre = widest(45),
                                   .apellido = widest(45),
                                   .cargo = widest(40),
                                   .centroCostos = widest(90),
                                   .entidad = widest(40)};
    fixture::LineaEstandar deduccion = ingreso;
    deduccion.concepto = 32766;
    deduccion.tipo = QStringLiteral("E");
    deduccion.meses = kDeduccion;
    auto s = std::make_shared<fixture::Standard>(std::vector{ingreso, deduccion});
    return preparedBy(s, keep);
}

Prepared grouped(fixture::Agrupamiento agrupamiento, std::shared_ptr<void>& keep) {
    const Agrupamientos::TClave& clave = *fixture::fila(agrupamiento).Clave;
    const rtl::Variant key = clave.Campo.Nombre == u"COD_CCOS" ? rtl::Variant(std::int16_t(32767))
                                                               : rtl::Variant(kClave);
    const int ancho = clave.Nombre.Tamano;
    auto s = std::make_shared<fixture::Grouped>(
        agrupamiento,
        std::vector<fixture::LineaAgrupada>{
            {key, widest(ancho), 32767, widest(40), QStringLiteral("I"), kIngreso},
            {key, widest(ancho), 32766, widest(40), QStringLiteral("E"), kDeduccion}});
    return preparedBy(s, keep);
}

// The cells of a row on the first page, by the text each begins with (or,
// `exact`, is): each found once, all of one top and one height.
void expectOneRow(const reportkit::PreparedReport& r, const QStringList& prefixes,
                  bool exact = false) {
    std::vector<reportkit::Item> row;
    for (const QString& prefix : prefixes) {
        std::vector<reportkit::Item> found;
        for (const reportkit::Item& it : fixture::itemsStartingWith(r, 0, prefix))
            if (!exact || r.pages()[0].text(it) == prefix)
                found.push_back(it);
        ASSERT_EQ(found.size(), 1u) << prefix.toStdString();
        row.push_back(found.front());
    }
    for (const reportkit::Item& it : row) {
        EXPECT_NEAR(it.box().top(), row.front().box().top(), 0.01);
        EXPECT_NEAR(it.box().height(), row.front().box().height(), 0.01);
    }
}

class TemplateLayout : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(TemplateLayout, TheWidestValuesPrintWholeInsideTheirCellsAndRowsKeepOneTop) {
    std::shared_ptr<void> keep;
    const Case& c = GetParam();
    const Prepared p =
        c.agrupamiento == 0 ? standard(keep) : grouped(fixture::Agrupamiento(c.agrupamiento), keep);
    const reportkit::PreparedReport& r = p.report;
    ASSERT_GT(r.pageCount(), 0);

    for (int page = 0; page < r.pageCount(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const QStringList faults = fixture::layoutFaults(r, page);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }

    // The heading row: twelve months and the total, one top, one height.
    QStringList headings;
    for (int k = 1; k <= 12; ++k)
        headings << p.variable(QStringLiteral("gStMes%1").arg(k)).replace(u'\r', u'\n');
    headings << QStringLiteral("TOTAL");
    expectOneRow(r, headings, true);

    if (c.agrupamiento == 0) {
        // The three lines of the employee block.
        expectOneRow(r, {QStringLiteral("EMPLEADO:"), QStringLiteral("IDENTIFICACIÓN:"),
                         QStringLiteral("BÁSICO:")});
        expectOneRow(r, {QStringLiteral("CARGO:"), QStringLiteral("C. COSTOS:")});
        expectOneRow(r, {QStringLiteral("Nro. Contrato:"), QStringLiteral("Fec Contrato:"),
                         QStringLiteral("Fec Ingreso:"), QStringLiteral("Ind. Actividad:"),
                         QStringLiteral("Fec Novedad:"), QStringLiteral("AFP:")});
        // The contract number stays on the line of its caption.
        const auto contrato = fixture::itemsStartingWith(r, 0, QStringLiteral("Nro. Contrato:"));
        ASSERT_EQ(contrato.size(), 1u);
        EXPECT_FALSE(r.pages()[0].text(contrato.front()).contains(u'\n'));
    } else {
        // The key title shows the code without the blanks that pad it.
        const QString code = c.agrupamiento == 1 ? QStringLiteral("32767") : kClave.trimmed();
        const auto title = fixture::itemsStartingWith(r, 0, QString(10, u' '));
        ASSERT_EQ(title.size(), 1u);
        EXPECT_TRUE(r.pages()[0].text(title.front()).contains(code + QStringLiteral(" - W")))
            << r.pages()[0].text(title.front()).toStdString();
    }

    // Every amount is one line, the widest ones included.
    int widestSeen = 0;
    for (const reportkit::PreparedPage& page : r.pages()) {
        for (const reportkit::Item& it : page.items()) {
            if (!page.value(it))
                continue;
            const QString text = page.text(it);
            EXPECT_FALSE(text.contains(u'\n')) << text.toStdString();
            widestSeen += text == u"999.999.999.999,99" || text == u"-999.999.999.999,99";
        }
    }
    EXPECT_GT(widestSeen, 0);
}

INSTANTIATE_TEST_SUITE_P(FiveTemplates, TemplateLayout,
                         ::testing::Values(Case{"Estandar", 0}, Case{"CentroCostos", 1},
                                           Case{"Cargo", 2}, Case{"NivelCargo", 3},
                                           Case{"CargoRelacionado", 4}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.name);
                         });
