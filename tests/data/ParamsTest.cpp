/*
 * Checks how named parameters are found in SQL text, replaced by positional markers and kept as a
 * list. findParams reads the markers, replaceParams writes a new text through a callback, and
 * ParseSQL rebuilds a TParams from a text while keeping earlier definitions. Names match whatever
 * their letter case.
 */
#include "data/Params.h"

#include "data/ParamParser.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace data;

TEST(ParamParser, FindsMarkersOutsideQuotedLiterals) {
    struct Case {
        const char* text;
        QStringList names;
    } cases[] = {
        {"SELECT 1", {}},
        {"WHERE A = :FECINIC AND B <= :FECFINA", {"FECINIC", "FECFINA"}},
        // A colon inside a literal is text, even with a doubled quote before it.
        {"WHERE A = 'it''s :NOT' AND B = :YES", {"YES"}},
        {"WHERE A = \":QUOTED\" AND B=:P1", {"P1"}},
        // "::" is an escaped colon, a lone colon before a blank no marker.
        {"SELECT x::date, ': ', y : z, :P_2", {"P_2"}},
        {"WHERE COD_EMPR = :PCODEMPR AND X IN (SELECT 1 WHERE E = :PCODEMPR)",
         {"PCODEMPR", "PCODEMPR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList found;
        // Each occurrence is reported in text order, so a repeated name is listed twice;
        // replaceParams and ParseSQL are the ones that merge them.
        for (const auto& o : findParams(QString::fromLatin1(c.text)))
            found << o.name;
        EXPECT_EQ(found, c.names);
    }
}

TEST(ParamParser, RepeatedNamesMapToOnePositionalMarker) {
    const QString text =
        QStringLiteral("A = :pcodempr OR B = :X OR C = :PCODEMPR AND D = 'a:b' AND e::int");
    // The callback gets the name's position in the list, counted from 0. Both spellings of
    // PCODEMPR give $1, X gives $2, and the doubled colon is written back as one.
    const QString out = replaceParams(text, {QStringLiteral("PCODEMPR"), QStringLiteral("X")},
                                      [](int i) { return QStringLiteral("$%1").arg(i + 1); });
    EXPECT_EQ(out, QStringLiteral("A = $1 OR B = $2 OR C = $1 AND D = 'a:b' AND e:int"));
    // PCODEMPR is missing from this list, so its marker has no position to stand for.
    EXPECT_THROW(replaceParams(text, {QStringLiteral("X")}, [](int) { return QString(); }),
                 rtl::Exception);
}

TEST(Params, ParseKeepsDefinitionsOfNamesStillPresent) {
    TParams params;
    params.CreateParam(QStringLiteral("FECINIC"), FieldType::DateTime)
        .SetAsDateTime(rtl::TDateTime(44197));
    params.CreateParam(QStringLiteral("OLD"), FieldType::Integer);
    // The new list follows the first appearance in the text: NEW, though used twice, comes once
    // and first, then FECINIC with its type and value. OLD is not in the text and is dropped.
    params.ParseSQL(QStringLiteral("WHERE X = :NEW AND F >= :fecinic AND G = :NEW"));
    ASSERT_EQ(params.Count(), 2);
    EXPECT_EQ(params[0].Name(), QStringLiteral("NEW"));
    EXPECT_EQ(params[0].DataType(), FieldType::Unknown);
    // A name the text adds is undeclared: not an input that must have a value.
    EXPECT_EQ(params[0].Kind(), ParamType::Unknown);
    EXPECT_TRUE(params[0].IsNull());
    EXPECT_EQ(params[1].DataType(), FieldType::DateTime);
    EXPECT_EQ(params[1].Kind(), ParamType::Input);
    EXPECT_THROW(params[2], rtl::Exception);
    EXPECT_EQ(params.ParamByName(QStringLiteral("FecInic")).AsDateTime(), rtl::TDateTime(44197));
    EXPECT_EQ(params.FindParam(QStringLiteral("OLD")), nullptr);
    EXPECT_THROW(params.ParamByName(QStringLiteral("OLD")), rtl::Exception);
}

TEST(Params, UndeclaredParameterTakesTheVariantsType) {
    TParam p(QStringLiteral("P"));
    p.SetValue(rtl::Variant(QStringLiteral("x")));
    EXPECT_EQ(p.DataType(), FieldType::String);
    TParam q(QStringLiteral("Q"), FieldType::Float);
    // A declared type stays: the integer 3 does not turn a Float parameter into an integer one.
    q.SetValue(rtl::Variant(3));
    EXPECT_EQ(q.DataType(), FieldType::Float);
}
