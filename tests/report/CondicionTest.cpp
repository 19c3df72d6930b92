// The standard query's conditions as the export cuts them from its command
// text: after the first WHERE, before ORDER, without the concept join.
#include "report/DNmVosel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The standard text's lines, as the query holds them.
QString estandar(const QString& tabla) {
    // The join puts line breaks only between the lines. The added one ends the last line, so that
    // conditions or the order clause can be appended on a line of their own.
    return DNmVosel::TextoEstandar(tabla).join(u"\r\n"_s) + u"\r\n"_s;
}

// The comparison is exact, so the leading blanks and the blank before each line break are part of
// the expected result.
const QString kPeriodo = u"       A.FEC_ACUM >= :FECINIC \r\n   AND A.FEC_ACUM <= :FECFINA \r\n"_s;

// The second argument of the call is anterior, the conditions of an earlier run, which come back
// unchanged when the text has no WHERE. The field porque only labels a failure.
struct Caso {
    const char* porque;
    QString texto;
    QString anterior;
    QString esperada;
};

} // namespace

TEST(CondicionEstandar, CutsTheConditionsOfTheStandardText) {
    // The cut starts right after the word WHERE, so results begin with the blank that followed it.
    // The AND after the join goes away with the join: "where (join) and a.x" gives three blanks
    // and then A.X, one from before the join, one in its place and one from after the AND. The AND
    // in front of a later join stays.
    const Caso casos[] = {
        {"the standard text: the join leaves one blank between the two of the line, then the "
         "period lines with their line breaks",
         estandar(u"nm_preno"_s) + DNmVosel::cStOrdenEstandar,
         {},
         u"   \r\n"_s + kPeriodo},
        {"the query-by-example's conditions before the order stay, markers and literals upper "
         "case",
         estandar(u"nm_acumu"_s) + u"   AND (A.COD_EMPR = :QBE_EMPR) \r\n"_s +
             u"   AND (A.nro_cont LIKE :qbe_p1 ESCAPE '!') \r\n"_s + DNmVosel::cStOrdenEstandar,
         {},
         u"   \r\n"_s + kPeriodo + u"   AND (A.COD_EMPR = :QBE_EMPR) \r\n"_s +
             u"   AND (A.NRO_CONT LIKE :QBE_P1 ESCAPE '!') \r\n"_s},
        {"no WHERE on the first run: the conditions stay empty",
         u"SELECT * FROM NM_PRENO"_s,
         {},
         {}},
        {"no WHERE later: the previous conditions stay", u"select * from nm_preno order by 1"_s,
         u" A.FEC_ACUM >= :FECINIC "_s, u" A.FEC_ACUM >= :FECINIC "_s},
        {"ORDER cuts wherever it stands after WHERE, inside a name or a literal too",
         u"select * from nm_preno a where a.cod_border = 1 and a.obs_erva = 'x' order by 1"_s,
         {},
         u" A.COD_B"_s},
        {"only the first WHERE counts: a sub-select keeps its own",
         u"SELECT * FROM T A WHERE A.X IN (SELECT Y FROM U WHERE Z = :P)"_s,
         {},
         u" A.X IN (SELECT Y FROM U WHERE Z = :P)"_s},
        {"the join in any letter case, each occurrence one blank",
         u"select 1 from nm_preno a where (b.cod_empr = a.cod_empr and b.cod_conc = a.cod_conc) "
         u"and "
         u"a.x = :X and (B.Cod_Empr = A.Cod_Empr AND B.Cod_Conc = A.Cod_Conc) AND a.y = :Y"_s,
         {},
         u"   A.X = :X and   A.Y = :Y"_s.toUpper()},
        {"a quoted literal is upper-cased with the rest",
         u"select 1 from t a where a.x = 'abc'"_s,
         {},
         u" A.X = 'ABC'"_s},
    };
    for (const Caso& c : casos) {
        // Names the failing case by its reason, since the compared texts alone look much alike.
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(DNmVosel::CondicionEstandar(c.texto, c.anterior), c.esperada);
    }
}
