// The parameter window as a host sees it: the library loaded with dlopen on
// the demo database, driven through the window's own controls, its counts
// checked against the same conditions counted directly in SQL.
#include "DemoGroupings.h"
#include "appserver/Sqlite.h"
#include "module/CNmVosel.h"
#include "rtl/Format.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The static local makes dlopen run once, on the first call, and keeps its result, a null one
// included; the handle is not closed here, so the tests of one process share one loaded library.
void* library() {
    static void* handle = dlopen(QTI_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// Gives null both when the library did not load and when it lacks the symbol. The cast checks
// nothing, so Fn must match the exported function's real signature.
template <class Fn> Fn entry(const char* name) {
    return reinterpret_cast<Fn>(library() ? dlsym(library(), name) : nullptr);
}

const QString kDemoDb = QString::fromUtf8(QTI_DEMO_DB);
const QString kPrefix = u"Nro. de Registros Seleccionados : "_s;

using demo::kGroupings;

// Each test loads and unloads the module's window anew through the entry points, while the dlopen
// handle stays the same.
class ParameterWindowTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp at once and the test body is skipped, so the tests may use
    // `form` unchecked.
    void SetUp() override {
        ASSERT_NE(library(), nullptr) << dlerror();
        auto load = entry<QTiLoadDllWFn>("QTiLoadDllW");
        unload = entry<QTiUnLoadDllFn>("QTiUnLoadDll");
        ASSERT_TRUE(load && unload);
        // The entry point returns a native window id; QWidget::find maps it back to the widget and
        // gives null if this process has none with that id.
        form =
            QWidget::find(WId(load(0, u"sqlite", reinterpret_cast<const char16_t*>(kDemoDb.utf16()),
                                   nullptr, u"ana", nullptr, u"1", nullptr, u"1.0;01/01/2024")));
        ASSERT_NE(form, nullptr);
    }
    // Runs after a failed SetUp too, when `unload` may still be null.
    void TearDown() override {
        if (unload)
            unload();
    }

    // The default T reaches controls through properties and invokable methods alone, without their
    // class. ASSERT cannot be used in a function that returns a value, and callers dereference the
    // result directly, so the name must exist in the form.
    template <class T = QObject> T* control(const char* name) const {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // As the user does: grouping, source, both dates in their calendars.
    void choose(int grouping, int source, QDate from, QDate to) const {
        control("RdgAgrupamiento")->setProperty("ItemIndex", grouping);
        auto* origen = control<QComboBox>("CmbOrigen");
        origen->setCurrentIndex(source);
        // setCurrentIndex does not emit `activated`, which Qt keeps for a choice made by the user,
        // so the signal is raised by hand.
        QMetaObject::invokeMethod(origen, "activated", Q_ARG(int, source));
        QMetaObject::invokeMethod(control("QaFecha1"), "Elegir", Q_ARG(QDate, from));
        QMetaObject::invokeMethod(control("QaFecha2"), "Elegir", Q_ARG(QDate, to));
    }
    // Runs the query with FIELD=VALUE conditions; the refusal, or "".
    QString query(const QStringList& conditions) const {
        QString refusal;
        QMetaObject::invokeMethod(control("DBQbe1"), "EjecutarFiltro",
                                  Q_RETURN_ARG(QString, refusal), Q_ARG(QStringList, conditions));
        return refusal;
    }
    QString label() const { return control<QLabel>("LblNroRegi")->text(); }
    int gridRows() const { return control<QAbstractItemView>("DBGFrm")->model()->rowCount(); }
    QString statement() const { return control("DBQbe1")->property("TextoConsulta").toString(); }

    // The rows the same conditions give, counted directly.
    static int countDirectly(int grouping, const char* table, QDate from, QDate to,
                             const char* extra = "", const QString& value = {}) {
        appserver::sqlite::Database db(kDemoDb, appserver::sqlite::Database::Mode::ReadOnly);
        // Grouping 1, for example, reads FROM nm_acumu A, NM_CONCE B, GN_CCOST C and adds the two
        // conditions on C. The joins in kGroupings rely on the aliases A and B set here. The joins
        // are inner, so a row without a partner is not counted.
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + table + " A, NM_CONCE B" +
                               kGroupings[grouping].tables +
                               " WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_CONC = B.COD_CONC" +
                               kGroupings[grouping].joins +
                               " AND A.COD_EMPR = 1 AND A.FEC_ACUM >= ?1 AND A.FEC_ACUM <= ?2" +
                               extra;
        appserver::sqlite::Statement count(db, sql);
        count.bindText(1, from.toString(u"yyyy-MM-dd 00:00:00"_s).toUtf8());
        count.bindText(2, to.toString(u"yyyy-MM-dd 00:00:00"_s).toUtf8());
        // Tests for null, not empty: the default argument is null and leaves ?3 unbound, so a
        // caller passing a value must also name ?3 in `extra`.
        if (!value.isNull())
            count.bindText(3, value.toUtf8());
        // COUNT(*) yields one row even when nothing matches, so a false step means a failure, not
        // a zero count.
        EXPECT_TRUE(count.step());
        return int(count.columnInt64(0));
    }

    QWidget* form = nullptr;
    QTiUnLoadDllFn unload = nullptr;
};

} // namespace

TEST_F(ParameterWindowTest, OpensOnTheCurrentMonth) {
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    EXPECT_EQ(control<QLineEdit>("EdtFecInic")->text(), rtl::DateToStr(rtl::fromQDate(first)));
    // The last day of the month is the day before the next month's first: 1 February 2024 becomes
    // 1 March, then 29 February.
    EXPECT_EQ(control<QLineEdit>("EdtFecFina")->text(),
              rtl::DateToStr(rtl::fromQDate(first.addMonths(1).addDays(-1))));
    EXPECT_EQ(control<QComboBox>("cmbEmpresa")->currentData().toInt(), 1);
    EXPECT_EQ(gridRows(), 0) << "nothing is queried before the user asks";
}

TEST_F(ParameterWindowTest, EachGroupingOfEachSourceFillsTheGridWithTheRowsSqlCounts) {
    struct Source {
        const char* table;
        QDate from, to;
    };
    // The history holds the year before the pre-payroll and accumulated amounts.
    const Source sources[] = {{"nm_preno", QDate(2024, 3, 1), QDate(2024, 3, 31)},
                              {"nm_acumu", QDate(2024, 1, 1), QDate(2024, 6, 30)},
                              {"nm_hacum", QDate(2023, 7, 1), QDate(2023, 12, 31)}};
    // The index picks both the entry of `sources` and the row of CmbOrigen, so the two must keep
    // the same order.
    for (int source = 0; source < 3; ++source) {
        for (int grouping = 0; grouping <= 4; ++grouping) {
            const Source& s = sources[source];
            SCOPED_TRACE(std::string(s.table) + " grouping " + std::to_string(grouping));
            choose(grouping, source, s.from, s.to);
            ASSERT_EQ(query({}), QString());
            const int expected = countDirectly(grouping, s.table, s.from, s.to);
            // Without this, an empty grid and an empty count would agree and prove nothing.
            EXPECT_GT(expected, 0) << "the demo data has rows for every grouping";
            EXPECT_EQ(label(), kPrefix + QString::number(expected));
            EXPECT_EQ(gridRows(), expected);
        }
    }
}

TEST_F(ParameterWindowTest, AFilterValueWithQuotesAndKeywordsMatchesOnlyItself) {
    const QDate from(2024, 1, 1), to(2024, 12, 31);
    choose(0, 0, from, to);
    struct Case {
        QString value;
        const char* what;
    };
    // Pasted between quotes, the second value would read NRO_CONT = 'X' OR '1'='1', true for every
    // row; bound as ?3 it is only compared as text.
    const Case cases[] = {
        {u"D'ONOFRIO-05"_s, "a contract number holding a quote"},
        {u"X' OR '1'='1"_s, "a condition that would select every row"},
        {u"D'ONOFRIO-05'; DROP TABLE NM_PRENO; --"_s, "a statement after the value"},
    };
    QString structure;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The values hold further equals signs, so the counts agree only if the condition is split
        // at its first one.
        ASSERT_EQ(query({u"NRO_CONT="_s + c.value}), QString());
        const int expected =
            countDirectly(0, "nm_preno", from, to, " AND A.NRO_CONT = ?3", c.value);
        EXPECT_EQ(label(), kPrefix + QString::number(expected));
        EXPECT_EQ(gridRows(), expected);
        EXPECT_FALSE(statement().contains(c.value)) << "the value travels bound";
        if (structure.isEmpty())
            structure = statement();
        EXPECT_EQ(statement(), structure) << "every value gives the same statement";
    }
    // Shows that the quoted number matches real rows, so the equal counts above are not all zero.
    EXPECT_GT(countDirectly(0, "nm_preno", from, to, " AND A.NRO_CONT = ?3", u"D'ONOFRIO-05"_s), 0);
    EXPECT_GT(countDirectly(0, "nm_preno", from, to), 0) << "the table is still there";
}

TEST_F(ParameterWindowTest, RefusedPeriodsLeaveTheGridClosed) {
    // A filled grid comes first, so that the zero rows after the refusal show it was emptied.
    choose(0, 0, QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_EQ(query({}), QString());
    ASSERT_GT(gridRows(), 0);
    choose(0, 0, QDate(2024, 3, 31), QDate(2024, 3, 1));
    EXPECT_EQ(query({}), u"Inconsistencia en las fechas: La fecha inicial no puede superar a la "
                         "fecha final..."_s);
    EXPECT_EQ(gridRows(), 0);
    EXPECT_EQ(label(), kPrefix + u'0');
    // One day past a full year: twelve months from 1 January 2023 end before 2 January 2024.
    choose(0, 0, QDate(2023, 1, 1), QDate(2024, 1, 2));
    EXPECT_EQ(query({}), u"Rango de Fechas Excede el Tope del Reporte(Periodos de 12 meses)"_s);
    EXPECT_EQ(gridRows(), 0);
}
