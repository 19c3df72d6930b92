/*
 * Checks three text functions on plain strings, with no data set or server involved. The first
 * maps the names a SELECT list gives its columns to the expressions behind them, the second
 * splices extra conditions into a statement, and the third escapes a value for use in a LIKE
 * pattern. Results are compared whole, so blanks, line ends and letter case matter as much as the
 * words.
 */
#include "QbeSql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Upararep::qbe;

TEST(QbeSql, ColumnsAreNamedAsTheSelectListQualifiesThem) {
    struct Case {
        const char* what;
        QString text;
        // Names are expected in upper case whatever the text uses, while expressions keep their
        // own case: "a.cod_empl empleado" gives EMPLEADO and a.cod_empl. A star or an expression
        // without an alias, such as b.* or 1+2, has no name and so gets no entry.
        QHash<QString, QString> expected;
    };
    const Case cases[] = {
        {"qualified columns over lines",
         u" SELECT  A.COD_EMPR, A.RMT_NOMI, \r\n         B.TIP_CONC, B.NOM_CONC \r\n FROM  "
         "nm_preno A, NM_CONCE B \r\n WHERE (B.COD_EMPR = A.COD_EMPR) \r\n"_s,
         {{u"COD_EMPR"_s, u"A.COD_EMPR"_s},
          {u"RMT_NOMI"_s, u"A.RMT_NOMI"_s},
          {u"TIP_CONC"_s, u"B.TIP_CONC"_s},
          {u"NOM_CONC"_s, u"B.NOM_CONC"_s}}},
        {"aliases with and without AS, a call, a star and a bare expression",
         u"select a.cod_empl empleado, SUM(a.val_acum) AS total, count(*) n, b.*, 1+2 "
         "from nm_preno a, bi_emple b"_s,
         {{u"EMPLEADO"_s, u"a.cod_empl"_s},
          {u"TOTAL"_s, u"SUM(a.val_acum)"_s},
          {u"N"_s, u"count(*)"_s}}},
        {"commas and keywords inside quotes and parentheses do not split",
         u"SELECT COALESCE(A.X, 'a, from b') AS X, A.Y FROM T A"_s,
         {{u"X"_s, u"COALESCE(A.X, 'a, from b')"_s}, {u"Y"_s, u"A.Y"_s}}},
        {"no SELECT", u"EXEC something"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(columnasDelSelect(c.text), c.expected);
    }
}

TEST(QbeSql, ConditionsGoBeforeTheOrderByIntoTheWhereClause) {
    struct Case {
        const char* what;
        QString text;
        // Conditions arrive already in parentheses, so joining them with AND cannot change how an
        // OR inside one of them binds.
        QStringList conditions;
        // A condition is set off by one blank even where the text already ends in one: "(A.Y = :P)
        // " is followed directly by "AND", not by a second blank.
        QString expected;
    };
    const Case cases[] = {
        {"one text, no order",
         u"SELECT A.X FROM T A WHERE (A.Y = :P) "_s,
         {u"(A.Z = :QBE_P1)"_s, u"(A.W LIKE :QBE_P2 ESCAPE '!')"_s},
         u"SELECT A.X FROM T A WHERE (A.Y = :P) AND (A.Z = :QBE_P1) AND (A.W LIKE :QBE_P2 "
         "ESCAPE '!') "_s},
        {"before the first ORDER BY, any case",
         u"SELECT A.X FROM T A WHERE A.Y = 1 order by A.X"_s,
         {u"(A.Z = :QBE_P1)"_s},
         u"SELECT A.X FROM T A WHERE A.Y = 1 AND (A.Z = :QBE_P1) order by A.X"_s},
        {"a text of lines gets a line per condition",
         u" SELECT A.X\r\n FROM T A\r\n WHERE A.Y = 1 \r\nORDER BY A.X"_s,
         {u"(A.Z = :QBE_P1)"_s},
         u" SELECT A.X\r\n FROM T A\r\n WHERE A.Y = 1 \r\n   AND (A.Z = :QBE_P1) \r\nORDER BY A.X"_s},
        {"no WHERE yet",
         u"SELECT X FROM T"_s,
         {u"(X = :QBE_P1)"_s, u"(Y = :QBE_P2)"_s},
         u"SELECT X FROM T WHERE (X = :QBE_P1) AND (Y = :QBE_P2) "_s},
        {"parentheses do not hide the statement's WHERE",
         u"SELECT X FROM T WHERE X IN (SELECT Y FROM U WHERE Z = 1)"_s,
         {u"(X = :QBE_P1)"_s},
         u"SELECT X FROM T WHERE X IN (SELECT Y FROM U WHERE Z = 1) AND (X = :QBE_P1) "_s},
        {"a WHERE only inside parentheses is not the statement's",
         u"SELECT X FROM (SELECT Y FROM U WHERE Z = 1) T"_s,
         {u"(X = :QBE_P1)"_s},
         u"SELECT X FROM (SELECT Y FROM U WHERE Z = 1) T WHERE (X = :QBE_P1) "_s},
        {"no conditions leave the text",
         u"SELECT X FROM T ORDER BY X"_s,
         {},
         u"SELECT X FROM T ORDER BY X"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(insertarCondiciones(c.text, c.conditions), c.expected);
    }
}

TEST(QbeSql, LikeValuesMatchTheirWildcardsLiterally) {
    // The escape character is itself escaped, so ! becomes !!. Otherwise a typed ! would take the
    // next character as its operand.
    EXPECT_EQ(escaparLike(u"50%_a!b"_s), u"50!%!_a!!b"_s);
    // Quotes stay single: this function prepares a value, not an SQL literal.
    EXPECT_EQ(escaparLike(u"D'ONOFRIO"_s), u"D'ONOFRIO"_s);
}
