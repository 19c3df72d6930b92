// The standard template: the employee block, the grand totals over every
// employee and contract, and the signatures under them.
#include "GroupedTemplate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Plantillas;
using fixture::amounts;
using fixture::LineaEstandar;
using fixture::pageTexts;
using fixture::Standard;
using fixture::textsAfter;

namespace {

// Builds a row from what varies between these tests: employee, contract, concept, type and months.
// The remaining fields, such as the salary and the activity mark, keep the defaults of
// LineaEstandar, and a test that needs others changes them on the returned copy.
LineaEstandar linea(double empleado, const char16_t* contrato, int concepto, const char16_t* tipo,
                    fixture::Meses meses) {
    LineaEstandar l{empleado,
                    QString::fromUtf16(contrato),
                    concepto,
                    QStringLiteral("Concepto %1").arg(concepto),
                    QString::fromUtf16(tipo),
                    meses};
    return l;
}

// The dots are part of the printed label. They must match exactly, because the signature test
// finds this text with indexOf, which compares whole strings.
const QString totalNomina =
    QStringLiteral("TOTAL NOMINA .........................................");

// Returns the one text that contains `prefix`, without outer spaces. With no match or several it
// returns a marker such as "<0 found>", so the caller's comparison fails and shows the count.
QString trimmed(const QStringList& texts, const QString& prefix) {
    const QStringList found = texts.filter(prefix);
    return found.size() == 1 ? found[0].trimmed() : QStringLiteral("<%1 found>").arg(found.size());
}

} // namespace

// One employee with one contract gives two pages, the employee's block and the summary. The
// outline entry is the employee code joined to the contract, "1001C1", and the summary adds no
// entry of its own.
TEST(StandardTemplate, EmployeeBlockShowsTheEmployeeAndTheContract) {
    Standard s({linea(1001, u"C1", 1, u"I", {1000})});
    const reportkit::PreparedReport r = s.prepare();
    ASSERT_EQ(r.pageCount(), 2); // the employee, then the summary
    const QStringList t = fixture::flat(pageTexts(r, 0));
    for (const QString& text :
         {QStringLiteral("EMPLEADO: Ana María Pérez Gómez"), QStringLiteral("IDENTIFICACIÓN: 1001"),
          QStringLiteral("BÁSICO: 1.000.000,00"), QStringLiteral("CARGO:        Analista"),
          QStringLiteral("C. COSTOS:          Administración"), QStringLiteral("Nro. Contrato: C1"),
          QStringLiteral("Fec Contrato: 04/02/2019"), QStringLiteral("Fec Ingreso: 01/02/2019"),
          QStringLiteral("Ind. Actividad: A"), QStringLiteral("AFP: Fondo Uno"),
          QStringLiteral("NÓMINA - Reporte Acumulado"),
          QStringLiteral("Reporte Agrupamiento Estándar - Acumulados"),
          QStringLiteral("QueltA: QNmVOsEL"), QStringLiteral("Usuario: JPEREZ"),
          QStringLiteral("Quelta by Tirena"), QStringLiteral("Brisvane"), QStringLiteral("1"),
          QStringLiteral("Concepto 1")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(t.contains(text)) << t.join(u'|').toStdString();
    }
    EXPECT_EQ(textsAfter(t, QStringLiteral("NETO A PAGAR"), 13),
              amounts({QStringLiteral("1.000,00")}, QStringLiteral("1.000,00")));
    ASSERT_EQ(r.outline().size(), 1u);
    EXPECT_EQ(r.outline()[0].text, QStringLiteral("1001C1"));
}

// The date needs both an activity mark of exactly "I" and a date that is not null. The lower-case
// "i" case fixes that the comparison is case sensitive. In the other cases the label remains, with
// nothing after it.
TEST(StandardTemplate, LeavingDateShowsOnlyForAnInactiveContract) {
    const struct {
        const char16_t* indActi;
        rtl::Variant fecDeja;
        const char16_t* shown;
    } cases[] = {
        {u"I", rtl::Variant(rtl::EncodeDate(2021, 3, 15)), u"Fec Novedad: 15/03/2021"},
        {u"A", rtl::Variant(rtl::EncodeDate(2021, 3, 15)), u"Fec Novedad:"},
        {u"i", rtl::Variant(rtl::EncodeDate(2021, 3, 15)), u"Fec Novedad:"},
        {u"I", rtl::Variant::null(), u"Fec Novedad:"}, // no 30/12/1899 for a missing date
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.shown).toStdString());
        LineaEstandar l = linea(1001, u"C1", 1, u"I", {1000});
        l.indActi = QString::fromUtf16(c.indActi);
        l.fecDeja = c.fecDeja;
        Standard s({l});
        EXPECT_EQ(trimmed(fixture::flat(pageTexts(s.prepare(), 0)), QStringLiteral("Fec Novedad:")),
                  QString::fromUtf16(c.shown));
    }
}

// A true value removes the line and a false one keeps it. Two employees are used so that the
// effect is also checked after the first page.
TEST(StandardTemplate, IncluyeCargoHidesThePositionLineOnEveryPage) {
    for (const bool incluyeCargo : {false, true}) {
        SCOPED_TRACE(incluyeCargo);
        Standard s({linea(1001, u"C1", 1, u"I", {1000}), linea(1002, u"C1", 1, u"I", {500})});
        s.valores.gBoIncCarg = incluyeCargo;
        const reportkit::PreparedReport r = s.prepare();
        ASSERT_EQ(r.pageCount(), 3);
        // Only the two employee pages are examined; page index 2 is the summary.
        for (int p = 0; p < 2; ++p)
            EXPECT_EQ(pageTexts(r, p).filter(QStringLiteral("CARGO:")).size(),
                      incluyeCargo ? 0 : 1);
    }
}

// The format has a point for thousands, a comma for decimals and two decimal places. So 0.5 prints
// as ",50" with no leading zero, and 1234567.891 is rounded to "1.234.567,89".
TEST(StandardTemplate, BasicSalaryHasThousandsAndNoDigitBeforeTheDecimalsBelowOne) {
    const struct {
        double basico;
        const char16_t* shown;
    } cases[] = {
        {0.5, u"BÁSICO: ,50"},
        {1234567.891, u"BÁSICO: 1.234.567,89"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.basico);
        LineaEstandar l = linea(1001, u"C1", 1, u"I", {1000});
        l.basico = c.basico;
        Standard s({l});
        EXPECT_EQ(trimmed(fixture::flat(pageTexts(s.prepare(), 0)), QStringLiteral("BÁSICO:")),
                  QString::fromUtf16(c.shown));
    }
}

// Net cells hold absolute month differences: contract C1 gives 1000 - 300 = 700 and C2 gives |500
// - 2000| = 1500. The grand totals are kept apart from them: income 1000 + 500 = 1500, deductions
// 300 + 2000 = 2300, and the payroll total is the signed difference, -800. Adding the net lines
// would have given 2200.
TEST(StandardTemplate, GrandTotalsCoverBothContractsWhileNoNetCellIsNegative) {
    Standard s({linea(1001, u"C1", 1, u"I", {1000}), linea(1001, u"C1", 50, u"E", {300}),
                linea(1001, u"C2", 1, u"I", {0, 500}), linea(1001, u"C2", 60, u"A", {0, 2000})});
    const reportkit::PreparedReport r = s.prepare();
    ASSERT_EQ(r.pageCount(), 3); // one page per contract, then the summary
    for (int p = 0; p < 2; ++p)
        for (const QString& n : textsAfter(pageTexts(r, p), QStringLiteral("NETO A PAGAR"), 13)) {
            SCOPED_TRACE(n.toStdString());
            EXPECT_FALSE(n.startsWith(u'-'));
        }
    EXPECT_EQ(
        textsAfter(pageTexts(r, 1), QStringLiteral("NETO A PAGAR"), 13),
        amounts({QStringLiteral("0,00"), QStringLiteral("1.500,00")}, QStringLiteral("1.500,00")));
    const QStringList summary = pageTexts(r, 2);
    EXPECT_EQ(textsAfter(summary, QStringLiteral("TOTAL GENERAL DEVENGADOS ............"), 1),
              QStringList{QStringLiteral("1.500,00")});
    EXPECT_EQ(textsAfter(summary, QStringLiteral("TOTAL GENERAL DEDUCCIONES ..........."), 1),
              QStringList{QStringLiteral("2.300,00")});
    EXPECT_EQ(textsAfter(summary, totalNomina, 1), QStringList{QStringLiteral("-800,00")});
    EXPECT_FALSE(summary.contains(QStringLiteral("NETO A PAGAR")));
    // The totals can still be read from the template after the report is prepared, and as numbers
    // they match the printed summary.
    EXPECT_EQ(s.plantilla->Estado().gDoTotIngr, 1500.0);
    EXPECT_EQ(s.plantilla->Estado().gDoTotEgre, 2300.0);
}

// The grand totals are state held by the template between preparations. If the second run did not
// clear them, 1000 + 500 would be added again and the total would read 3.000,00.
TEST(StandardTemplate, PreparingAgainStartsTheScriptFromZero) {
    Standard s({linea(1001, u"C1", 1, u"I", {1000}), linea(1002, u"C1", 1, u"I", {500})});
    const QStringList first = fixture::allTexts(s.prepare());
    const QStringList second = fixture::allTexts(s.prepare());
    EXPECT_EQ(textsAfter(second, QStringLiteral("TOTAL GENERAL DEVENGADOS ............"), 1),
              QStringList{QStringLiteral("1.500,00")});
    EXPECT_EQ(first.size(), second.size());
    EXPECT_EQ(s.plantilla->Estado().gDoTotIngr, 1500.0);
}

// Grouping on the joined text alone would merge both rows into one block with a net of 300,00,
// leaving two pages instead of three.
TEST(StandardTemplate, EmployeeCodeAndContractThatJoinAlikeStayTwoGroups) {
    // Employee 1 with contract "23" and employee 12 with contract "3" both
    // join to "123"; each must still get its own page and net line.
    Standard s({linea(1, u"23", 1, u"I", {100}), linea(12, u"3", 1, u"I", {200})});
    const reportkit::PreparedReport r = s.prepare();
    ASSERT_EQ(r.pageCount(), 3);
    EXPECT_EQ(textsAfter(pageTexts(r, 1), QStringLiteral("NETO A PAGAR"), 1),
              QStringList{QStringLiteral("200,00")});
}

// The signature text is read from a file given by path, either rich or plain. When it cannot be
// used, the summary prints a message at that place and the report is still prepared with its two
// pages.
TEST(StandardTemplate, SignaturesFollowTheTotalsOrSayWhyTheyCannot) {
    // The directory and its files are deleted when this object is destroyed, so it must outlive
    // the preparations that read them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a file and returns its path. The QFile is closed when the lambda ends, so the content
    // is on disk before a template opens it. EXPECT_TRUE is used since the fatal ASSERT macros
    // cannot stand in a function that returns a value.
    auto write = [&](const char* name, const QByteArray& content) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    };
    const QString prefix = TPlantillaEstandar::MensajeFirmasIlegibles();
    // Two files that can be read and three paths that cannot be used. For the broken rich text,
    // whose groups are left unclosed, only the common prefix is expected, because the rest of the
    // message is not fixed here.
    const struct {
        const char* what;
        QString path;
        QString shown; // a text of the summary page that begins so
    } cases[] = {
        {"rich text", write("firmas.rtf", "{\\rtf1\\ansi{\\b Firma Gerente}\\par Revis\\'f3}"),
         QStringLiteral("Firma Gerente")},
        {"plain text", write("firmas.txt", "Elaboró: Nómina\r\nAprobó: Gerencia\r\n"),
         QStringLiteral("Elaboró: Nómina")},
        {"missing file", dir.filePath(QStringLiteral("no-existe.rtf")),
         prefix + QStringLiteral("no se puede leer el archivo")},
        {"a folder", dir.path(), prefix + QStringLiteral("no se puede leer el archivo")},
        {"broken rich text", write("rota.rtf", "{\\rtf1 {\\b sin cerrar}"), prefix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Standard s({linea(1001, u"C1", 1, u"I", {1000})});
        s.valores.gStDirFirm = c.path;
        const reportkit::PreparedReport r = s.prepare();
        ASSERT_EQ(r.pageCount(), 2);
        const QStringList summary = pageTexts(r, 1);
        // Exactly one text may contain the expected words, so neither a signature nor a message is
        // printed twice.
        const QStringList shown = summary.filter(c.shown);
        ASSERT_EQ(shown.size(), 1) << summary.join(u'|').toStdString();
        EXPECT_TRUE(shown[0].startsWith(c.shown)) << shown[0].toStdString();
        // Below the grand totals.
        EXPECT_GT(summary.indexOf(shown[0]), summary.indexOf(totalNomina));
    }
    // The second paragraph of each file prints too.
    Standard s({linea(1001, u"C1", 1, u"I", {1000})});
    // In this file the accented letter is written as the escape \'f3, so finding "Revisó" also
    // shows that the escape was decoded.
    s.valores.gStDirFirm = cases[0].path;
    EXPECT_TRUE(pageTexts(s.prepare(), 1)
                    .filter(QStringLiteral("Firma Gerente"))[0]
                    .contains(QStringLiteral("Revisó")));
}

// Prepares the same template twice, first with a signature file and then with an empty path, to
// show that the earlier text does not remain in the band.
TEST(StandardTemplate, WithoutASignatureFileTheBandPrintsItsEmptyDocument) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firmas.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Firma anterior");
    // The file object stays in scope here, so it is closed explicitly to flush the text before the
    // template reads it.
    f.close();
    Standard s({linea(1001, u"C1", 1, u"I", {1000})});
    s.valores.gStDirFirm = path;
    // Without this check the last assertion could pass simply because the file was never loaded.
    ASSERT_EQ(pageTexts(s.prepare(), 1).filter(QStringLiteral("Firma anterior")).size(), 1);
    // The file of an earlier showing is not kept once none is chosen.
    s.valores.gStDirFirm.clear();
    EXPECT_TRUE(pageTexts(s.prepare(), 1).filter(QStringLiteral("Firma anterior")).isEmpty());
}
