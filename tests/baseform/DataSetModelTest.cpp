/*
 * Tests how a dataset is shown through a table model and a grid, with a fake server supplying the
 * rows. The fixture describes the fields and installs a calculation handler; each test then serves
 * a number of rows, attaches the dataset and opens it. The handler counts its runs and can fail
 * for a chosen code, which lets the tests see when calculations happen and what a failure shows.
 * Further tests follow the cursor and the grid selection in both directions.
 */
#include "baseform/DataSetModel.h"

#include "ExceptionRecorder.h"
#include "FakeRemoteServer.h"
#include "TestLocale.h"
#include "baseform/TDataSource.h"
#include "baseform/TQueltaDBgrid.h"
#include "data/SClientDataSet.h"
#include "rtl/Format.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>

using namespace Qt::StringLiterals;
using data::FieldType;

namespace {

data::TFieldDef field(const QString& name, FieldType type, const QString& label,
                      bool visible = true, const QString& format = {}) {
    data::TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.DisplayLabel = label;
    def.Visible = visible;
    def.DisplayFormat = format;
    return def;
}

// A remote query of `count` rows with a hidden field and a calculated one
// that counts its calculations.
class DataSetModelTest : public ::testing::Test {
protected:
    // Prepares the dataset but leaves it closed, so a test can serve its rows before opening it.
    void SetUp() override {
        // Fixed formats make expected texts such as 2.469,00 independent of the machine's locale;
        // TearDown puts the system's settings back.
        rtl::setFormatSettings(spanishSettings());
        ds.SetRemoteServer(&server);
        ds.SetProviderName(u"DtsPX"_s);
        // Hidden, so it takes no model column: column 0 is COD_EMPL, and the column numbers in the
        // tests count visible fields.
        ds.AddField(field(u"COD_EMPR"_s, FieldType::SmallInt, u"Empresa"_s, false));
        ds.AddField(field(u"COD_EMPL"_s, FieldType::Float, u"Identificación"_s));
        ds.AddField(field(u"VAL_ACUM"_s, FieldType::Float, u"Valor"_s, true, u"#,##0.00"_s));
        ds.AddField(field(u"VAL_MONE"_s, FieldType::Currency, u"Moneda"_s));
        ds.AddField(field(u"FEC_ACUM"_s, FieldType::DateTime, u"Fecha Acumula"_s));
        data::TFieldDef calc = field(u"NOMBRE"_s, FieldType::String, u"Nombre"_s);
        // The served table has no NOMBRE column; its value comes from OnCalcFields alone.
        calc.Calculated = true;
        calc.Size = 20;
        ds.AddField(calc);
        ds.OnCalcFields = [this](data::TDataSet& d) {
            // Counted before the possible throw, so failed calculations are included.
            ++calculations;
            const double code = d.FieldByName(u"COD_EMPL"_s).AsFloat();
            if (code == failingCode)
                throw rtl::Exception(u"No se encontró el empleado"_s);
            d.FieldByName(u"NOMBRE"_s).SetAsString(u"EMPLEADO %1"_s.arg(code));
        };
    }
    void TearDown() override { rtl::setFormatSettings(rtl::FormatSettings::fromSystemLocale()); }

    // Gives the fake server a table of count rows, with codes 1 to count in COD_EMPL. The tests
    // call it before Open.
    void serve(int count) {
        FakeTable t{{{u"COD_EMPR"_s, FieldType::SmallInt},
                     {u"COD_EMPL"_s, FieldType::Float},
                     {u"VAL_ACUM"_s, FieldType::Float},
                     {u"VAL_MONE"_s, FieldType::Currency},
                     {u"FEC_ACUM"_s, FieldType::DateTime}},
                    {}};
        // Amounts grow with the row, so row 2 holds 1234.5 * 2 = 2469. Row 2 alone has a time,
        // 10:30, which lets one table show a date both with and without it.
        for (int i = 1; i <= count; ++i)
            t.rows.push_back({1, double(i), 1234.5 * i, 0.5,
                              rtl::EncodeDate(2024, 3, 15) +
                                  (i == 2 ? rtl::EncodeTime(10, 30, 0, 0).value() : 0.0)});
        server.setTable(u"DtsPX"_s, t);
    }

    // Declared before ds, so it is destroyed after the dataset that points to it.
    FakeRemoteServer server;
    data::SClientDataSet ds{u"QryX"_s};
    int calculations = 0;
    // The code whose calculation throws. Served codes start at 1, so -1 means that none fails.
    double failingCode = -1;
};

// The displayed text of a cell, with row and column counted from 0. An invalid variant becomes an
// empty string.
QString cell(const QAbstractItemModel& m, int row, int column, int role = Qt::DisplayRole) {
    return m.data(m.index(row, column), role).toString();
}

} // namespace

TEST_F(DataSetModelTest, ShowsVisibleFieldsByLabelFormattedByTheLocale) {
    serve(2);
    Upararep::DataSetModel model;
    // Attached while the dataset is still closed, so the model has to pick up the later Open by
    // itself.
    model.SetDataSet(&ds);
    EXPECT_EQ(model.columnCount(), 0) << "nothing while closed";
    ds.Open();
    ASSERT_EQ(model.rowCount(), 2);
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({u"Identificación"_s, u"Valor"_s, u"Moneda"_s,
                                    u"Fecha Acumula"_s, u"Nombre"_s}));
    // Model row 1 is the second record, the one with code 2.
    EXPECT_EQ(cell(model, 1, 0), u"2"_s);
    EXPECT_EQ(cell(model, 1, 1), u"2.469,00"_s) << "the field's display format";
    EXPECT_EQ(cell(model, 1, 2), u"0,50"_s) << "currency is an amount";
    EXPECT_EQ(cell(model, 0, 3), u"15/03/2024"_s) << "a date without time";
    EXPECT_EQ(cell(model, 1, 3), u"15/03/2024 10:30:00"_s);
    EXPECT_EQ(cell(model, 1, 4), u"EMPLEADO 2"_s);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    // Closing must empty the attached model as well, without a new SetDataSet.
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(DataSetModelTest, CalculatesOnlyTheRowsTheGridShows) {
    serve(100000);
    Upararep::TDataSource source;
    source.SetDataSet(&ds);
    Upararep::TQueltaDBgrid grid;
    grid.SetDataSource(&source);
    // A fixed small size limits how many rows fit on a page, which the bound of 50 calculations
    // depends on.
    grid.resize(600, 200);
    ds.Open();
    grid.show();
    // Painting happens in the event loop, so the events must run before the counter is read.
    QApplication::processEvents();
    const int shownFirst = calculations;
    EXPECT_GT(shownFirst, 1);
    EXPECT_LT(shownFirst, 50) << "a page of rows, not the whole result";
    grid.scrollToBottom();
    QApplication::processEvents();
    // Jumping to the end may cost about one more page, not the rows in between: after 10
    // calculations the total must stay below 22. This is checked before the next line reads a
    // cell, which may itself calculate.
    EXPECT_LT(calculations, 2 * shownFirst + 2);
    EXPECT_EQ(cell(grid.Model(), 99999, 4), u"EMPLEADO 100000"_s);
    grid.SetDataSource(nullptr);
}

TEST_F(DataSetModelTest, PickingARowMovesTheCursorAndMovingTheCursorSelectsTheRow) {
    serve(10);
    Upararep::TDataSource source;
    Upararep::TQueltaDBgrid grid;
    // The grid is connected while the source has no dataset, so it must also notice the dataset
    // assigned afterwards.
    grid.SetDataSource(&source);
    source.SetDataSet(&ds);
    ds.Open();
    // Model rows count from 0 and RecNo from 1, so row 4 is record 5, and record 8 below is row 7.
    grid.selectionModel()->setCurrentIndex(grid.Model().index(4, 0),
                                           QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(ds.RecNo(), 5);
    ds.SetRecNo(8);
    EXPECT_EQ(grid.currentIndex().row(), 7);
    source.SetDataSet(nullptr);
    EXPECT_EQ(grid.Model().DataSet(), nullptr) << "the grid follows its data source";
    EXPECT_EQ(grid.Model().rowCount(), 0);
}

TEST_F(DataSetModelTest, AFailedCalculationShowsAnEmptyCellAndItsMessageOnce) {
    serve(5);
    // Code 3 is in model row 2, the cell read below.
    failingCode = 3;
    ExceptionRecorder recorder;
    Upararep::DataSetModel model;
    model.SetDataSet(&ds);
    ds.Open();
    // Reading the same cell repeatedly, as repainting does, must not report the failure again.
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(cell(model, 2, 4), QString());
    EXPECT_EQ(cell(model, 3, 4), u"EMPLEADO 4"_s);
    // Lets pending events run before the messages are compared, so one that was posted rather than
    // shown at once is counted too.
    QApplication::processEvents();
    EXPECT_EQ(recorder.messages, QStringList{u"No se encontró el empleado"_s});
}
