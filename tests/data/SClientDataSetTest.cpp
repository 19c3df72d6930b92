/*
 * Checks how a client data set turns a command text and a server's rows into parameters, fields
 * and records, with FakeRemoteServer answering in memory. The tests that open one load a table or
 * a handler under a provider name, point the data set at the server and at that name, add
 * persistent fields where they want them, and call Open. Open then fetches the result, matches or
 * creates the fields and converts the values; a failure at any of these steps must leave the data
 * set closed. The first two tests need no server, since text, lines and parameters follow each
 * other without one.
 */
#include "data/SClientDataSet.h"

#include "FakeRemoteServer.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

// Fills in only name, type and size. Callers that need a label, a hidden field or a calculated one
// set it on the returned copy before passing it to AddField. The default size 0 suits types
// without a width, such as SmallInt or DateTime.
TFieldDef field(const char* name, FieldType type, int size = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(name);
    d.DataType = type;
    d.Size = size;
    return d;
}

// The two rows cover several cases at once: an apostrophe inside a text, texts padded to the full
// width of 12, a null in the second row, and a column, EXTRA, for which the tests declare no
// field. The column order matters, because one test expects EXTRA at index 3.
FakeTable prenoRows() {
    FakeTable t;
    t.columns = {{QStringLiteral("COD_EMPR"), FieldType::SmallInt, 0},
                 {QStringLiteral("COD_EMPL"), FieldType::Float, 0},
                 {QStringLiteral("NRO_CONT"), FieldType::FixedChar, 12},
                 {QStringLiteral("EXTRA"), FieldType::String, 5},
                 {QStringLiteral("FEC_ACUM"), FieldType::DateTime, 0}};
    // Values stand in column order, so 45.0 and 46.0 belong to COD_EMPL; the calculated field
    // later turns them into E45 and E46.
    t.rows = {{1, 45.0, u"A'1         ", u"x", rtl::TDateTime(45000)},
              {1, 46.0, u"B           ", rtl::Variant::null(), rtl::TDateTime(45031)}};
    return t;
}

} // namespace

// Add closes each line with a carriage return and a line feed, the last line included, so a text
// built line by line ends in a break. A text set whole gets no such ending.
TEST(SqlLines, CommandTextAndLinesStayInStep) {
    SClientDataSet q;
    q.SQL().Add(QStringLiteral(" SELECT  A.COD_EMPR "));
    q.SQL().Add(QStringLiteral("   AND A.FEC_ACUM <= :FECFINA "));
    EXPECT_EQ(q.CommandText(),
              QStringLiteral(" SELECT  A.COD_EMPR \r\n   AND A.FEC_ACUM <= :FECFINA \r\n"));

    // A text set whole reads back as it was set; its lines follow it.
    struct Case {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"one line, no break", {"one line, no break"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"", {}},
    };
    // One data set takes all the texts in turn, so a line left over from the previous text would
    // show. A carriage return with its line feed is one break, either of them alone is one too, a
    // break at the very end starts no further line, and two breaks in a row leave an empty line
    // between them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        q.SetCommandText(QString::fromLatin1(c.text));
        EXPECT_EQ(q.CommandText(), QString::fromLatin1(c.text));
        EXPECT_EQ(q.SQL().Lines(), c.lines);
    }

    // Cutting the text at its ORDER BY and appending another clause gives one
    // clause, right after the last character.
    q.SetCommandText(QStringLiteral(" WHERE X = 1 order by A"));
    const QString t = q.CommandText();
    // The search runs on an upper-case copy but the cut is made in the original, which works
    // because both have the same length here. The clause starts at index 13, so left(13) keeps "
    // WHERE X = 1 " with its closing blank, and the new clause needs no separator.
    q.SetCommandText(t.left(t.toUpper().indexOf(QStringLiteral("ORDER BY"))) +
                     QStringLiteral("ORDER BY B.TIP_CONC DESC, A.COD_CONC"));
    EXPECT_EQ(q.CommandText(), QStringLiteral(" WHERE X = 1 ORDER BY B.TIP_CONC DESC, A.COD_CONC"));
    EXPECT_EQ(q.SQL().Count(), 1);
    // With one line, 0 is the only valid index; reading past the end throws instead of returning
    // an empty line.
    EXPECT_THROW(q.SQL()[1], rtl::Exception);
}

// Parameters are derived from the text each time it changes. A name present both before and after
// the change keeps its value and type, a new name starts undeclared, and a name that is gone can
// no longer be looked up.
TEST(SClientDataSetParams, FollowTheTextAndKeepWhatSurvivesARebuild) {
    SClientDataSet q(QStringLiteral("QryPreno"));
    q.SetCommandText(QStringLiteral("SELECT 1 WHERE A >= :FECINIC AND A <= :FECFINA"));
    ASSERT_EQ(q.Params().Count(), 2);
    // Lookup ignores letter case: the text spells this name in capitals.
    q.ParamByName(QStringLiteral("fecinic")).SetAsDateTime(rtl::TDateTime(45000));
    q.ParamByName(QStringLiteral("FECFINA")).SetAsDateTime(rtl::TDateTime(45030));

    // The before-open handler's rebuild: same parameters, values kept.
    q.SetCommandText(q.CommandText() + QStringLiteral(" ORDER BY B.TIP_CONC DESC"));
    EXPECT_EQ(q.ParamByName(QStringLiteral("FECINIC")).AsDateTime(), rtl::TDateTime(45000));
    // The type set by SetAsDateTime must survive along with the value, or the parameter would be
    // undeclared again after the rebuild.
    EXPECT_EQ(q.ParamByName(QStringLiteral("FECINIC")).DataType(), FieldType::DateTime);

    // A query-by-example condition adds a name (twice); it is undeclared.
    q.SetCommandText(QStringLiteral("SELECT 1 WHERE A >= :FECINIC AND A <= :FECFINA "
                                    "AND (C = :P1 OR D = :p1) AND E = ':NOT_A_PARAM'"));
    // Three, not five: P1 and p1 are one parameter in two letter cases, and the name inside the
    // quoted literal is plain text. Parameters stand in order of first appearance, so P1 is at
    // index 2 and keeps its first spelling.
    ASSERT_EQ(q.Params().Count(), 3);
    EXPECT_EQ(q.Params()[2].Name(), QStringLiteral("P1"));
    EXPECT_EQ(q.Params()[2].Kind(), ParamType::Unknown);
    EXPECT_EQ(q.Params()[2].DataType(), FieldType::Unknown);
    EXPECT_EQ(q.ParamByName(QStringLiteral("FECFINA")).AsDateTime(), rtl::TDateTime(45030));

    // Rebuilding line by line passes through an empty text: the parameters
    // are those of the final text.
    q.SQL().Clear();
    // An empty text has no names, so the list is emptied at once and does not wait for the next
    // line.
    EXPECT_EQ(q.Params().Count(), 0);
    q.SQL().Add(QStringLiteral("SELECT 1 FROM X"));
    q.SQL().Add(QStringLiteral(" WHERE A = :CODEMPR"));
    ASSERT_EQ(q.Params().Count(), 1);
    EXPECT_EQ(q.Params()[0].Name(), QStringLiteral("CODEMPR"));
    EXPECT_THROW(q.ParamByName(QStringLiteral("FECINIC")), rtl::Exception);
    EXPECT_THROW(q.Params()[1], rtl::Exception);
}

// Follows one complete open. The persistent fields are declared in lower case and in another order
// than the columns, so the checks pass only if binding goes by name, without regard to letter
// case, and not by position.
TEST(SClientDataSet, OpenSendsProviderTextAndParametersAndBindsFieldsByName) {
    FakeRemoteServer server;
    server.setTable(QStringLiteral("DtsPPreno"), prenoRows());
    SClientDataSet q(QStringLiteral("QryPreno"));
    q.SetRemoteServer(&server);
    q.SetProviderName(QStringLiteral("DtsPPreno"));
    q.SetCommandText(QStringLiteral("SELECT ... WHERE A.FEC_ACUM >= :FECINIC"));
    // The value has to be set after the text, because the parameter exists only once the text
    // names it.
    q.ParamByName(QStringLiteral("FECINIC")).SetAsDateTime(rtl::TDateTime(45000));
    TFieldDef empr = field("cod_empr", FieldType::SmallInt);
    empr.DisplayLabel = QStringLiteral("Empresa");
    empr.Visible = false;
    q.AddField(empr);
    q.AddField(field("nro_cont", FieldType::FixedChar, 12));
    q.AddField(field("cod_empl", FieldType::Float));
    q.AddField(field("fec_acum", FieldType::DateTime));
    TFieldDef name = field("DtfNmbEmple", FieldType::String, 51);
    // A calculated field has no column in the result. The flag keeps Open from looking for one; an
    // ordinary field without a column makes Open fail, as the next test shows.
    name.Calculated = true;
    q.AddField(name);
    // Must be assigned before Open, since the first record's calculated value is read right after
    // it. The handler sees the record being calculated through the data set it receives: 45.0 in
    // COD_EMPL gives "E45".
    q.OnCalcFields = [](TDataSet& d) {
        d.FieldByName(QStringLiteral("DtfNmbEmple"))
            .SetAsString(
                QStringLiteral("E%1").arg(d.FieldByName(QStringLiteral("cod_empl")).AsFloat()));
    };
    q.Open();

    // One open makes exactly one call. The size is asserted first because the next lines index
    // calls[0].
    ASSERT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(server.calls[0].provider, QStringLiteral("DtsPPreno"));
    EXPECT_EQ(server.calls[0].commandText, q.CommandText());
    EXPECT_EQ(server.calls[0].params.ParamByName(QStringLiteral("FECINIC")).AsDateTime(),
              rtl::TDateTime(45000));

    // The persistent fields, in their own order, with their labels; EXTRA has
    // no field and is left out.
    ASSERT_EQ(q.FieldCount(), 5);
    EXPECT_EQ(q.Fields()[0].DisplayLabel(), QStringLiteral("Empresa"));
    EXPECT_FALSE(q.Fields()[0].Visible());
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NRO_CONT")).AsString(), QStringLiteral("A'1         "))
        << "fixed-width text keeps what the server returned";
    // The field's declared type decides the type of the value read, so the small integer must not
    // come back as a wider one.
    EXPECT_EQ(q.FieldByName(QStringLiteral("COD_EMPR")).Value().type(), rtl::VarType::SmallInt);
    EXPECT_EQ(q.FieldByName(QStringLiteral("FEC_ACUM")).AsDateTime(), rtl::TDateTime(45000));
    EXPECT_EQ(q.FieldByName(QStringLiteral("DtfNmbEmple")).AsString(), QStringLiteral("E45"));
    // Moving to the next record must bring its own calculated value, not the one of the record
    // just left.
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("DtfNmbEmple")).AsString(), QStringLiteral("E46"));
    // FieldDefs tells what the result held.
    EXPECT_EQ(q.FieldDefs().Count(), 5);
    // FieldDefs also has five entries, but a different five: it counts EXTRA, which has no field,
    // and leaves out the calculated field, which has no column.
    EXPECT_EQ(q.FieldDefs().IndexOf(QStringLiteral("EXTRA")), 3);

    // Edits stay in memory: nothing goes back to the server.
    q.Edit();
    q.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(99);
    q.Post();
    // Still the single call made by Open, so neither Edit nor Post contacted the server.
    EXPECT_EQ(server.calls.size(), 1u);
    q.Close();
    EXPECT_EQ(q.FieldCount(), 5) << "persistent fields outlive Close";
}

// A declared field without a column is an error at open time, so it cannot pass unnoticed as a
// field that reads null. COD_EMPR is present, which shows that one missing field is enough to
// fail.
TEST(SClientDataSet, APersistentFieldTheResultLacksIsAnError) {
    FakeRemoteServer server;
    server.setTable(QStringLiteral("DtsPPreno"), prenoRows());
    SClientDataSet q(QStringLiteral("QryPreno"));
    q.SetRemoteServer(&server);
    q.SetProviderName(QStringLiteral("DtsPPreno"));
    q.AddField(field("COD_EMPR", FieldType::SmallInt));
    q.AddField(field("TIP_CONC", FieldType::FixedChar, 1));
    // Records whether AfterOpen ran; the handler must not fire for an open that failed.
    bool opened = false;
    q.AfterOpen = [&](TDataSet&) {
        opened = true;
    };
    try {
        q.Open();
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        // The data set's own name leads the message, so a program with many queries can tell which
        // one failed.
        EXPECT_EQ(e.message(), QStringLiteral("QryPreno: Field 'TIP_CONC' not found"));
    }
    EXPECT_FALSE(q.Active());
    EXPECT_FALSE(opened);
}

// Without declared fields, each column gets one of its own. Field names must be unique, so the
// second COD_EMPR becomes COD_EMPR_1, while its value still comes from its own column: 2, not 1.
TEST(SClientDataSet, WithoutPersistentFieldsTheColumnsBecomeFields) {
    FakeRemoteServer server;
    FakeTable t;
    t.columns = {{QStringLiteral("COD_EMPR"), FieldType::SmallInt, 0},
                 {QStringLiteral("COD_EMPR"), FieldType::SmallInt, 0},
                 {QStringLiteral("NOM_ENTI"), FieldType::FixedChar, 40}};
    t.rows = {{1, 2, u"Fondo "}};
    server.setTable(QStringLiteral("DtsPNmEntid"), t);
    SClientDataSet q(QStringLiteral("QryNmEntid"));
    q.SetRemoteServer(&server);
    q.SetProviderName(QStringLiteral("DtsPNmEntid"));
    q.Open();
    ASSERT_EQ(q.FieldCount(), 3);
    EXPECT_EQ(q.Fields()[1].FieldName(), QStringLiteral("COD_EMPR_1"));
    EXPECT_EQ(q.Fields()[1].AsInteger(), 2);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("nom_enti")).FixedChar());
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOM_ENTI")).Size(), 40);
    // Fields made from columns are not persistent, and that is why Close removes them below,
    // whereas declared fields stay.
    EXPECT_FALSE(q.Fields()[0].Persistent());
    q.Close();
    EXPECT_EQ(q.FieldCount(), 0);
}

// A result with the columns of the one before keeps its definitions; any
// difference (a type, a size, a name's letter case, a repeated name) makes
// them again, so that FieldDefs always tells what the last result held.
TEST(SClientDataSet, EachOpenDescribesItsOwnResult) {
    struct Case {
        std::vector<ColumnInfo> columns;
        // Names expected after repeated columns are renamed. They are kept apart from the columns
        // because the two differ in the repeated-name case.
        QStringList names;
        const char* why;
    };
    const auto col = [](const char* name, FieldType type, int size) {
        return ColumnInfo{QString::fromLatin1(name), type, size};
    };
    // Order matters: each case differs from the one before it in a single respect, so definitions
    // wrongly kept from the previous open would show in that case.
    const Case cases[] = {
        {{col("COD", FieldType::SmallInt, 0), col("NOM", FieldType::FixedChar, 3)},
         {"COD", "NOM"},
         "the first result"},
        {{col("COD", FieldType::SmallInt, 0), col("NOM", FieldType::FixedChar, 3)},
         {"COD", "NOM"},
         "the same columns again"},
        {{col("COD", FieldType::Integer, 0), col("NOM", FieldType::FixedChar, 3)},
         {"COD", "NOM"},
         "another type"},
        {{col("COD", FieldType::Integer, 0), col("NOM", FieldType::FixedChar, 5)},
         {"COD", "NOM"},
         "another size"},
        {{col("cod", FieldType::Integer, 0), col("NOM", FieldType::FixedChar, 5)},
         {"cod", "NOM"},
         "a name in the other letter case"},
        {{col("COD", FieldType::Integer, 0), col("COD", FieldType::Integer, 0)},
         {"COD", "COD_1"},
         "a repeated name"},
        {{col("COD", FieldType::Integer, 0)}, {"COD"}, "fewer columns"},
    };
    FakeRemoteServer server;
    // One data set serves all the cases; a new one each time would have no earlier definitions to
    // keep or replace.
    SClientDataSet q(QStringLiteral("QryNmEntid"));
    q.SetRemoteServer(&server);
    q.SetProviderName(QStringLiteral("DtsPNmEntid"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeTable t;
        t.columns = c.columns;
        server.setTable(QStringLiteral("DtsPNmEntid"), t);
        // Close comes before Open so that Open really fetches again. On the first pass there is
        // nothing to close, and the call must do no harm.
        q.Close();
        q.Open();
        // The counts are asserted first because the loop indexes both lists by column; in the last
        // case a stale second definition would fail here.
        ASSERT_EQ(q.FieldDefs().Count(), int(c.columns.size()));
        ASSERT_EQ(q.FieldCount(), int(c.columns.size()));
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            const TFieldDef& d = q.FieldDefs()[int(i)];
            EXPECT_EQ(d.Name, c.names[qsizetype(i)]);
            EXPECT_EQ(d.DataType, c.columns[i].type);
            EXPECT_EQ(d.Size, c.columns[i].size);
            EXPECT_EQ(q.Fields()[int(i)].FieldName(), c.names[qsizetype(i)]);
            EXPECT_EQ(q.Fields()[int(i)].DataType(), c.columns[i].type);
        }
    }
}

// Here the values, not the column types, disagree with the declared fields. A value that can be
// converted without loss takes the field's type; one that cannot makes the open fail.
TEST(SClientDataSet, ValuesOfAnotherKindAreConvertedOrRefused) {
    FakeRemoteServer server;
    FakeTable t;
    t.columns = {{QStringLiteral("F"), FieldType::Float, 0},
                 {QStringLiteral("S"), FieldType::SmallInt, 0},
                 {QStringLiteral("D"), FieldType::DateTime, 0},
                 {QStringLiteral("T"), FieldType::String, 0}};
    // An integer for a float, a float for a small integer, ISO text for a
    // date, a number for text.
    t.rows = {{3, 2.0, u"2023-03-15 10:30:00", 7}};
    server.setTable(QStringLiteral("P"), t);
    SClientDataSet q(QStringLiteral("Q"));
    q.SetRemoteServer(&server);
    q.SetProviderName(QStringLiteral("P"));
    q.AddField(field("F", FieldType::Float));
    q.AddField(field("S", FieldType::SmallInt));
    q.AddField(field("D", FieldType::DateTime));
    q.AddField(field("T", FieldType::String, 5));
    q.Open();
    // The integer 3 must be stored as a double, not merely be readable as one.
    EXPECT_EQ(q.FieldByName(QStringLiteral("F")).Value().type(), rtl::VarType::Double);
    EXPECT_EQ(q.FieldByName(QStringLiteral("S")).AsInteger(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("D")).AsDateTime(),
              rtl::EncodeDate(2023, 3, 15) + rtl::EncodeTime(10, 30, 0, 0).value());
    EXPECT_EQ(q.FieldByName(QStringLiteral("T")).AsString(), QStringLiteral("7"));
    q.Close();

    // A value a 16-bit field cannot hold is refused, not wrapped.
    t.rows = {{1.0, 70000, rtl::Variant::null(), u"x"}};
    server.setTable(QStringLiteral("P"), t);
    EXPECT_THROW(q.Open(), rtl::EConvertError);
    EXPECT_FALSE(q.Active());
}

TEST(SClientDataSet, AFailureWhileOpeningLeavesItClosed) {
    FakeRemoteServer server;
    server.setTable(QStringLiteral("DtsPPreno"), prenoRows());
    // This failure concerns the last case only, as the earlier ones do not get as far as reading
    // from DtsPPreno.
    server.failAfter(QStringLiteral("DtsPPreno"), 1, QStringLiteral("conexión perdida"));
    SClientDataSet q(QStringLiteral("QryPreno"));
    q.SetProviderName(QStringLiteral("DtsPPreno"));
    struct Case {
        const char* name;
        IRemoteServer* server;
        const char* provider;
        const char* message;
    } cases[] = {
        {"no server", nullptr, "DtsPPreno", "QryPreno: Remote server not assigned"},
        {"no provider", &server, "", "QryPreno: Missing data provider or data packet"},
        {"unknown provider", &server, "DtsPNope", "Provider 'DtsPNope' not found"},
        {"the server fails in the middle", &server, "DtsPPreno", "conexión perdida"},
    };
    // The same data set goes through every failure, so each one must also leave it fit for the
    // next attempt. The first two messages come from the data set and carry its name; the last two
    // are the server's and pass through unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        q.SetRemoteServer(c.server);
        q.SetProviderName(QString::fromLatin1(c.provider));
        try {
            q.Open();
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& e) {
            // Read as UTF-8 because one message has an accented letter; the provider names are
            // plain ASCII.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_FALSE(q.Active());
        // No persistent fields were declared, so any field found here would be left over from the
        // failed open.
        EXPECT_EQ(q.FieldCount(), 0);
    }
}

// Many rows cross the storage's chunk and page boundaries; long texts and
// blobs get pages of their own. Every value must read back as it was sent.
TEST(SClientDataSet, KeepsEveryValueOfALargeResult) {
    auto textOf = [](int r) {
        // Every 997th row, from row 0 on, gets a long text: 20000 characters for row 0, and 20003
        // for row 997 because 997 % 7 is 3. Other rows repeat a short text up to four times: row 7
        // gives it twice, row 5 gives an empty text.
        if (r % 997 == 0)
            return QString(20000 + r % 7, QChar(u'ñ')); // longer than a page's quarter
        return QStringLiteral("fila %1 ").arg(r).repeated(r % 5);
    };
    FakeRemoteServer server;
    server.setHandler(QStringLiteral("P"), [&](const QString&, const TParams&) {
        FakeTable t;
        t.columns = {{QStringLiteral("N"), FieldType::LargeInt, 0},
                     {QStringLiteral("T"), FieldType::String, 0},
                     {QStringLiteral("B"), FieldType::Blob, 0},
                     {QStringLiteral("F"), FieldType::Float, 0}};
        // Shifting by 33 bits puts every number but the first beyond 32 bits: row 1 holds
        // 8589934592. Rows divisible by 3 have a null blob; the others have r % 300 bytes, never
        // zero, since a multiple of 300 is also a multiple of 3. Row 301, for instance, has one
        // byte.
        for (int r = 0; r < 20000; ++r)
            t.rows.push_back(
                {std::int64_t(r) << 33, textOf(r),
                 r % 3 ? rtl::Variant(QByteArray(r % 300, char(r))) : rtl::Variant::null(),
                 r * 0.25});
        return t;
    });
    SClientDataSet q;
    q.SetRemoteServer(&server);
    q.SetProviderName(QStringLiteral("P"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 20000);
    int r = 0;
    // Expected values are computed again from the row number, so a value that landed in another
    // row is noticed. ASSERT stops at the first mismatch and spares thousands of repeated
    // messages.
    for (q.First(); !q.Eof(); q.Next(), ++r) {
        ASSERT_EQ(q.Fields()[0].AsLargeInt(), std::int64_t(r) << 33);
        ASSERT_EQ(q.Fields()[1].AsString(), textOf(r)) << r;
        ASSERT_EQ(q.Fields()[2].IsNull(), r % 3 == 0) << r;
        if (r % 3) {
            ASSERT_EQ(q.Fields()[2].Value().toBytes(), QByteArray(r % 300, char(r))) << r;
        }
        ASSERT_EQ(q.Fields()[3].AsFloat(), r * 0.25);
    }
    // Shows that the loop itself visited every record, which RecordCount alone does not prove.
    EXPECT_EQ(r, 20000);
}

TEST(SClientDataSet, AValueTheDatabaseHoldsWronglyNamesItsColumnAndWhatToDo) {
    // SQLite keeps any value in any column: a text in an amount column gave
    // "'abc' is not a valid value for field 'val_acum' of type ftFloat".
    struct Case {
        const char* why;
        FieldType fieldType;
        rtl::Variant sent;
        QString message;
    };
    // Each message ends with this advice, so the cases spell out only the part that differs: the
    // column, the value and what was expected of it.
    const QString fix = QStringLiteral(
        "Corrija ese dato en la base de datos (o pida que lo corrijan) y vuelva a consultar.");
    // The last text is 200 nines and an escape sequence. The nines alone would fit a double, at
    // about 1e200; the tail makes the text no number. The message shows 79 characters and an
    // ellipsis, 80 in all.
    const Case cases[] = {
        {"a text for an amount", FieldType::Float, rtl::Variant(QStringLiteral("abc")),
         QStringLiteral("La base de datos tiene en la columna VAL_ACUM el valor 'abc', que no es "
                        "un número. ") +
             fix},
        {"a number too large for a small integer", FieldType::SmallInt, rtl::Variant(70000),
         QStringLiteral("La base de datos tiene en la columna VAL_ACUM el valor '70000', que no "
                        "es un número entero entre -32768 y 32767. ") +
             fix},
        {"a text for a date", FieldType::DateTime, rtl::Variant(QStringLiteral("ayer")),
         QStringLiteral("La base de datos tiene en la columna VAL_ACUM el valor 'ayer', que no "
                        "es una fecha. ") +
             fix},
        {"a long text with escape sequences is shown short and escaped", FieldType::Float,
         rtl::Variant(QString(200, u'9') + QStringLiteral("\x1b[2J")),
         QStringLiteral("La base de datos tiene en la columna VAL_ACUM el valor '") +
             QString(79, u'9') + QStringLiteral("…', que no es un número. ") + fix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeRemoteServer server;
        FakeTable t;
        // The column is text in every case, so only the sent value and the declared field type
        // vary. Its name is in lower case here, while the message shows the capitals of the field.
        t.columns = {{QStringLiteral("val_acum"), FieldType::String, 0}};
        t.rows = {{c.sent}};
        server.setTable(QStringLiteral("P"), t);
        SClientDataSet q(QStringLiteral("Q"));
        q.SetRemoteServer(&server);
        q.SetProviderName(QStringLiteral("P"));
        q.AddField(field("VAL_ACUM", c.fieldType));
        try {
            q.Open();
            ADD_FAILURE() << "opened";
        } catch (const rtl::EConvertError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}
