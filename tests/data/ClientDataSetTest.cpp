/*
 * Exercises an in-memory data set through its public calls: storing values by field type, finding
 * fields and parameters by name, moving the cursor, editing records and firing events. The tests
 * describe fields, create or open the data set, append records, act, and read back through a field
 * or the column helper. A field object reads the record under the cursor, or the pending value
 * during an edit, so one reference can serve a whole test. Written values join the records at
 * Post, and Cancel drops them.
 */
#include "data/ClientDataSet.h"

#include "TestData.h"
#include "data/Params.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace data;
using testdata::appendRecord;
using testdata::column;

namespace {

TFieldDef def(const char* name, FieldType type, int size = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(name);
    d.DataType = type;
    d.Size = size;
    return d;
}

// One field of each kind the report stores.
void defineAllKinds(TClientDataSet& ds) {
    // S16 has to stay first: a later test appends a record by position and expects its 5 in this
    // field. The text cases depend on the sizes 5 and 3 below.
    ds.FieldDefs().Add(QStringLiteral("S16"), FieldType::SmallInt);
    ds.FieldDefs().Add(QStringLiteral("I32"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("F"), FieldType::Float);
    ds.FieldDefs().Add(QStringLiteral("D"), FieldType::Date);
    ds.FieldDefs().Add(QStringLiteral("DT"), FieldType::DateTime);
    ds.FieldDefs().Add(QStringLiteral("TXT"), FieldType::String, 5);
    ds.FieldDefs().Add(QStringLiteral("FIX"), FieldType::FixedChar, 3);
    ds.FieldDefs().Add(QStringLiteral("B"), FieldType::Blob);
    ds.FieldDefs().Add(QStringLiteral("BOOL"), FieldType::Boolean);
}

} // namespace

TEST(ClientDataSet, StoresEachValueAsItsFieldsType) {
    TClientDataSet ds(QStringLiteral("Cds"));
    defineAllKinds(ds);
    ds.CreateDataSet();
    // In these cases 2.5 lands in I32 as 2, the even neighbour; 45000.75 loses its time of day in
    // D and keeps it in DT; and the 11 characters of "Ñandú largo" are cut to 5. The byte arrays
    // state their length of 5 because they begin with a zero byte, which would end a C string at
    // once.
    struct Case {
        const char* field;
        rtl::Variant in;
        rtl::Variant out; // what Value() gives back
        rtl::VarType type;
    } cases[] = {
        {"S16", rtl::Variant(7), rtl::Variant::fromSmallInt(7), rtl::VarType::SmallInt},
        {"S16", rtl::Variant(QStringLiteral(" 12 ")), rtl::Variant::fromSmallInt(12),
         rtl::VarType::SmallInt},
        // Float to integer rounds half to even, as the runtime's conversions do.
        {"I32", rtl::Variant(2.5), rtl::Variant(2), rtl::VarType::Integer},
        {"F", rtl::Variant(3), rtl::Variant(3.0), rtl::VarType::Double},
        {"D", rtl::Variant(rtl::TDateTime(45000.75)), rtl::Variant(rtl::TDateTime(45000)),
         rtl::VarType::Date},
        {"DT", rtl::Variant(rtl::TDateTime(45000.75)), rtl::Variant(rtl::TDateTime(45000.75)),
         rtl::VarType::Date},
        // Text is cut to the field's size; accents count as one character.
        {"TXT", rtl::Variant(QStringLiteral("Ñandú largo")), rtl::Variant(QStringLiteral("Ñandú")),
         rtl::VarType::UString},
        // Fixed-width text keeps what it is given, blanks included.
        {"FIX", rtl::Variant(QStringLiteral("A  ")), rtl::Variant(QStringLiteral("A  ")),
         rtl::VarType::UString},
        {"B", rtl::Variant(QByteArray("\x00\x01png", 5)),
         rtl::Variant(QByteArray("\x00\x01png", 5)), rtl::VarType::Blob},
        {"BOOL", rtl::Variant(1), rtl::Variant(true), rtl::VarType::Boolean},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Each case gets its own record with the other fields left unset, so no case reads
        // another's value and the final count equals the number of cases.
        ds.Append();
        ds.FieldByName(QString::fromLatin1(c.field)).SetValue(c.in);
        ds.Post();
        const rtl::Variant v = ds.FieldByName(QString::fromLatin1(c.field)).Value();
        EXPECT_TRUE(v == c.out) << v.toString().toStdString();
        // The type is checked apart from the value: the 3 written to F has to come back as a
        // Double, not merely as something equal to 3.
        EXPECT_EQ(v.type(), c.type);
    }
    EXPECT_EQ(ds.RecordCount(), int(std::size(cases)));
}

TEST(ClientDataSet, NullReadsAsEmptyValues) {
    TClientDataSet ds;
    defineAllKinds(ds);
    ds.CreateDataSet();
    appendRecord(ds, {});
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField& f = ds.Fields()[i];
        SCOPED_TRACE(f.FieldName().toStdString());
        // IsNull and Value tell a null from a real zero or empty text; the typed readers below
        // return 0 or an empty string without raising an error.
        EXPECT_TRUE(f.IsNull());
        EXPECT_TRUE(f.Value().isNull());
        EXPECT_EQ(f.AsString(), QString());
        EXPECT_EQ(f.AsInteger(), 0);
        EXPECT_EQ(f.AsFloat(), 0.0);
        EXPECT_EQ(f.DisplayText(), QString());
    }
}

TEST(ClientDataSet, RefusesValuesItsFieldsCannotHold) {
    TClientDataSet ds(QStringLiteral("CdsX"));
    defineAllKinds(ds);
    ds.CreateDataSet();
    appendRecord(ds, {rtl::Variant(5)});
    ds.Edit();
    try {
        // 40000 does not fit into 16 bits. The refusal leaves the data set in edit state, so the
        // next write fails because of its text and not because of the state.
        ds.FieldByName(QStringLiteral("S16")).SetAsInteger(40000);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("CdsX: 40000 is not a valid value for field 'S16'. "
                                              "The allowed range is -32768 to 32767"));
    }
    EXPECT_THROW(ds.FieldByName(QStringLiteral("I32")).SetAsString(QStringLiteral("abc")),
                 rtl::EConvertError);
    // A refused value changes nothing.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("S16")).AsInteger(), 5);
    // Back to browsing, so that the write below is refused for the state alone; the value 1 would
    // fit the field.
    ds.Cancel();
    // Writing outside edit or insert state is refused too.
    EXPECT_THROW(ds.FieldByName(QStringLiteral("S16")).SetAsInteger(1), rtl::Exception);
}

TEST(ClientDataSet, FieldLookupIgnoresLetterCase) {
    TClientDataSet ds(QStringLiteral("CdsRptEstandar"));
    ds.FieldDefs().Add(QStringLiteral("NRO_CONT"), FieldType::String, 12);
    ds.CreateDataSet();
    // Comparing addresses shows that the lookup gives the field object itself. For an unknown name
    // FindField answers null, while FieldByName throws with the data set's name in the message.
    EXPECT_EQ(&ds.FieldByName(QStringLiteral("nro_Cont")), &ds.Fields()[0]);
    EXPECT_EQ(ds.FindField(QStringLiteral("NOPE")), nullptr);
    try {
        ds.FieldByName(QStringLiteral("NOPE"));
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("CdsRptEstandar: Field 'NOPE' not found"));
    }
}

// Names are found ignoring letter case exactly as Qt compares them ignoring
// case, whether they are plain ASCII or not: fields and parameters alike.
TEST(ClientDataSet, FieldAndParameterNamesCompareIgnoringCaseAsQtDoes) {
    struct Case {
        const char16_t* declared;
        const char16_t* asked;
        bool found;
        const char* why;
    };
    // Two rows catch tempting shortcuts. The codes of 1 and ! differ only in bit 0x20, the bit
    // that also separates A from a, so masking it without checking for letters would match them.
    // The Kelvin sign lies outside ASCII yet folds to k, so a non-ASCII name can still equal an
    // ASCII one.
    const Case cases[] = {
        {u"NRO_CONT", u"NRO_CONT", true, "the same name"},
        {u"NRO_CONT", u"nro_Cont", true, "ASCII letters of the other case"},
        {u"NRO_CONT", u"NRO_CONTR", false, "one character more"},
        {u"NRO_CONT", u"NRO_CON", false, "one character less"},
        {u"NRO_CONT", u"NRO-CONT", false, "another character"},
        {u"COD_1", u"COD_!", false, "digits and signs have no case"},
        {u"A\u00d1O", u"a\u00f1o", true, "a non-ASCII letter and its small form"},
        {u"A\u00d1O", u"ANO", false, "a letter with its mark is another letter"},
        {u"k", u"\u212a", true, "the Kelvin sign folds to a small k"},
        {u"STRASSE", u"stra\u00dfe", false, "a sharp s is no double s, letter by letter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString declared = QString::fromUtf16(c.declared);
        const QString asked = QString::fromUtf16(c.asked);
        ASSERT_EQ(declared.compare(asked, Qt::CaseInsensitive) == 0, c.found)
            << "the expectation is Qt's own comparison";
        TClientDataSet ds;
        // OTRO comes before the wanted name, so a lookup that just returned its first entry would
        // fail.
        ds.FieldDefs().Add(QStringLiteral("OTRO"), FieldType::Integer);
        ds.FieldDefs().Add(declared, FieldType::Integer);
        ds.CreateDataSet();
        EXPECT_EQ(ds.FindField(asked), c.found ? &ds.Fields()[1] : nullptr);
        TParams params;
        params.CreateParam(QStringLiteral("OTRO"), FieldType::Integer, ParamType::Input);
        TParam& p = params.CreateParam(declared, FieldType::Integer, ParamType::Input);
        EXPECT_EQ(params.FindParam(asked), c.found ? &p : nullptr);
    }
}

TEST(ClientDataSet, NavigationFlagsFollowTheCursor) {
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("N"), FieldType::Integer);
    ds.CreateDataSet();
    // Without records the cursor is at both ends at once, and the record number, which otherwise
    // counts from 1, is 0.
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.RecNo(), 0);
    for (int n : {1, 2, 3})
        appendRecord(ds, {rtl::Variant(n)});

    ds.First();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Next();
    ds.Next();
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_FALSE(ds.Eof()) << "standing on the last record is not yet Eof";
    // Eof takes one more move past the last record. The cursor stays on record 3 and its values
    // remain readable, so Prior then leads to record 2. Last, in contrast, sets Eof at once.
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("N")).AsInteger(), 3);
    ds.Prior();
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    // A number past the end is brought back to the last record.
    ds.SetRecNo(99);
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(column(ds, QStringLiteral("N")), (QStringList{"1", "2", "3"}));

    // A closed data set still answers IsEmpty, but counting records or reading a field needs it
    // open.
    ds.Close();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_THROW(ds.RecordCount(), rtl::Exception);
    EXPECT_THROW(ds.FieldByName(QStringLiteral("N")).AsInteger(), rtl::Exception);
}

TEST(ClientDataSet, EditCancelDeleteAndInsertWithoutIndex) {
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("N"), FieldType::Integer);
    ds.CreateDataSet();
    for (int n : {1, 2, 3})
        appendRecord(ds, {rtl::Variant(n)});
    // Taken once and read after moves, inserts and deletions: the reference follows the cursor,
    // not a particular record.
    TField& n = ds.FieldByName(QStringLiteral("N"));

    ds.SetRecNo(2);
    ds.Edit();
    n.SetAsInteger(20);
    EXPECT_EQ(n.AsInteger(), 20) << "the record being edited reads its pending value";
    ds.Cancel();
    EXPECT_EQ(n.AsInteger(), 2);
    ds.Edit();
    n.SetAsInteger(20);
    ds.Next(); // moving posts the pending edit
    EXPECT_EQ(column(ds, QStringLiteral("N")), (QStringList{"1", "20", "3"}));

    // Insert puts the new record before the current one.
    ds.SetRecNo(2);
    // Inserting at record 2 of 1, 20, 3 gives 1, 15, 20, 3 once posted, with the new record
    // current.
    ds.Insert();
    n.SetAsInteger(15);
    EXPECT_EQ(ds.RecordCount(), 3) << "a new record joins at Post";
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(column(ds, QStringLiteral("N")), (QStringList{"1", "15", "20", "3"}));

    // Deleting the last record makes the new last one current.
    ds.Last();
    // Deleting the last of four records leaves the cursor on the third, 20. Deleting the first one
    // after that makes its successor, 15, current.
    ds.Delete();
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(n.AsInteger(), 20);
    ds.First();
    ds.Delete();
    EXPECT_EQ(n.AsInteger(), 15);
    EXPECT_EQ(ds.RecordCount(), 2);

    EXPECT_THROW(ds.Post(), rtl::Exception) << "nothing to post while browsing";
    // Unlike Close, this keeps the data set open, but no record is left to edit or delete and both
    // calls are refused.
    ds.EmptyDataSet();
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_THROW(ds.Edit(), rtl::Exception);
    EXPECT_THROW(ds.Delete(), rtl::Exception);
}

// An edit marks each field it writes, and its post clears the marks; a mark
// left over from the edit before made the next edit of the record read that
// field from its emptied buffer instead of the store, and so add to zero.
TEST(ClientDataSet, AnEditReadsWhatTheEditBeforeStored) {
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("ENE"), FieldType::Float);
    ds.FieldDefs().Add(QStringLiteral("FEB"), FieldType::Float);
    ds.FieldDefs().Add(QStringLiteral("NOM"), FieldType::String, 10);
    ds.CreateDataSet();
    appendRecord(ds, {1.0, 2.0, u"Ana"});
    appendRecord(ds, {3.0, 4.0, u"Luis"});
    TField& ene = ds.FieldByName(QStringLiteral("ENE"));
    TField& feb = ds.FieldByName(QStringLiteral("FEB"));
    TField& nom = ds.FieldByName(QStringLiteral("NOM"));

    ds.First();
    ds.Edit();
    EXPECT_EQ(ene.AsFloat(), 1.0) << "a field not written yet reads what is stored";
    ene.SetAsFloat(ene.AsFloat() + 10);
    EXPECT_EQ(ene.AsFloat(), 11.0) << "a field written reads its pending value";
    EXPECT_EQ(nom.AsString(), QStringLiteral("Ana"));
    ds.Post();
    ds.Edit();
    EXPECT_EQ(ene.AsFloat(), 11.0);
    EXPECT_EQ(ene.Value().toDouble(), 11.0);
    // Both operands have to come from the store: 2 + 11 = 13. A mark left on ENE by the first edit
    // would make this 2 + 0 = 2.
    feb.SetAsFloat(feb.AsFloat() + ene.AsFloat());
    ds.Post();
    ds.Edit();
    nom.SetAsString(QStringLiteral("Ana Mar\u00eda"));
    // Cancel has to clear the mark on NOM just as Post does, or the next edit would not read Ana
    // from the store.
    ds.Cancel();
    ds.Edit();
    EXPECT_EQ(nom.AsString(), QStringLiteral("Ana")) << "a cancelled edit leaves nothing behind";
    ene.SetAsFloat(ene.AsFloat() + 100);
    ds.Post();
    // ENE went from 1 to 11 to 111 in two posted edits; the unchanged 3 shows that the second
    // record was not touched.
    EXPECT_EQ(column(ds, QStringLiteral("ENE")), (QStringList{"111", "3"}));
    EXPECT_EQ(column(ds, QStringLiteral("FEB")), (QStringList{"13", "4"}));
    EXPECT_EQ(column(ds, QStringLiteral("NOM")), (QStringList{"Ana", "Luis"}));
}

TEST(ClientDataSet, RequiredFieldRefusesThePost) {
    TClientDataSet ds(QStringLiteral("Cds"));
    // The last argument makes the field required. The check falls at Post, not at Append, so a
    // record may be incomplete while it is being filled.
    ds.FieldDefs().Add(QStringLiteral("KEY"), FieldType::Integer, 0, true);
    ds.CreateDataSet();
    ds.Append();
    try {
        ds.Post();
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cds: Field 'KEY' must have a value"));
    }
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert) << "the edit stays pending";
    // Completes the same pending record, so the refused Post has cost no input and added no second
    // record.
    ds.FieldByName(QStringLiteral("KEY")).SetAsInteger(1);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(ClientDataSet, CreatesFromPersistentFieldsAndRefusesNothingToCreate) {
    // Has neither field definitions nor persistent fields, so there is nothing to build columns
    // from.
    TClientDataSet empty(QStringLiteral("CdsAgrCrel"));
    try {
        empty.CreateDataSet();
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("CdsAgrCrel: Missing data provider or data packet"));
    }
    EXPECT_FALSE(empty.Active());

    TClientDataSet ds;
    TFieldDef label = def("COD_CCOS", FieldType::SmallInt);
    label.DisplayLabel = QStringLiteral("Cód. Centro de Costos");
    ds.AddField(label);
    ds.AddField(def("NOM_CCOS", FieldType::FixedChar, 90));
    // The definitions are derived from the persistent fields, which is why Count is 2 and the size
    // 90 carries over. A field without a label shows its name, and an active data set takes no
    // further field.
    ds.CreateDataSet();
    ASSERT_EQ(ds.FieldDefs().Count(), 2);
    EXPECT_EQ(ds.FieldDefs()[1].Size, 90);
    EXPECT_EQ(ds.Fields()[0].DisplayLabel(), QStringLiteral("Cód. Centro de Costos"));
    EXPECT_EQ(ds.Fields()[1].DisplayLabel(), QStringLiteral("NOM_CCOS"));
    EXPECT_TRUE(ds.Fields()[1].FixedChar());
    EXPECT_THROW(ds.AddField(def("LATE", FieldType::Integer)), rtl::Exception);

    // Creating again empties it; the persistent fields stay the same objects.
    TField* first = &ds.Fields()[0];
    appendRecord(ds, {rtl::Variant(1)});
    // The records go but the field objects stay, so pointers and references taken before the
    // second creation remain valid.
    ds.CreateDataSet();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(&ds.Fields()[0], first);
}

TEST(DataSetEvents, RunInOrderAndOnlyOnRealChanges) {
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("M1"), FieldType::Float);
    ds.FieldDefs().Add(QStringLiteral("M2"), FieldType::Float);
    QStringList log;
    ds.BeforeOpen = [&](TDataSet&) {
        log << QStringLiteral("BeforeOpen");
    };
    // Counting needs an open data set, so the logged 0 also shows that this event runs once the
    // opening is complete.
    ds.AfterOpen = [&](TDataSet& d) {
        log << QStringLiteral("AfterOpen %1").arg(d.RecordCount());
    };
    ds.AfterClose = [&](TDataSet&) {
        log << QStringLiteral("AfterClose");
    };
    // Runs inside Append, when the new record already accepts values, so Post stores the zeros.
    // Without them M2 would be null and not a Double.
    ds.OnNewRecord = [&](TDataSet& d) {
        log << QStringLiteral("OnNewRecord");
        d.FieldByName(QStringLiteral("M1")).SetAsFloat(0);
        d.FieldByName(QStringLiteral("M2")).SetAsFloat(0);
    };
    ds.Open();
    ds.Open(); // already open: nothing
    appendRecord(ds, {});
    EXPECT_EQ(ds.FieldByName(QStringLiteral("M2")).Value().type(), rtl::VarType::Double)
        << "the new-record handler's zeros were posted";
    ds.Close();
    ds.Close(); // already closed: no after-close event
    // Two opens and two closes leave one event of each kind, because the repeated calls did
    // nothing.
    EXPECT_EQ(log, (QStringList{"BeforeOpen", "AfterOpen 0", "OnNewRecord", "AfterClose"}));

    // A refusal in BeforeOpen leaves the data set closed and reaches the caller.
    log.clear();
    // Replaces the logging handler. AfterOpen is still in place, so the empty log shows that it
    // did not run after the refusal.
    ds.BeforeOpen = [&](TDataSet&) {
        throw rtl::Exception(QStringLiteral("no"));
    };
    EXPECT_THROW(ds.Open(), rtl::Exception);
    EXPECT_FALSE(ds.Active());
    EXPECT_TRUE(log.isEmpty());

    // A failing new-record handler leaves no half-made record behind.
    ds.BeforeOpen = nullptr;
    ds.Open();
    ds.OnNewRecord = [](TDataSet&) {
        throw rtl::Exception(QStringLiteral("no"));
    };
    // The exception passes through Append, which gives up the new record: the state is back to
    // browsing instead of staying in insert.
    EXPECT_THROW(ds.Append(), rtl::Exception);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 0);
}
