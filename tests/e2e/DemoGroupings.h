#pragma once
// The tables each grouping of the report joins after the source table and
// the concept table, with their join conditions, written out for the tests'
// own SQL over the demo database.

namespace demo {

struct Grouping {
    const char* tables;
    const char* joins;
    const char* key; ///< the columns that make one group of the report
};

inline const Grouping kGroupings[] = {
    {"", "", "A.COD_EMPL, A.NRO_CONT"},
    {", GN_CCOST C", " AND A.COD_EMPR = C.COD_EMPR AND A.COD_CCOS = C.COD_CCOS", "A.COD_CCOS"},
    {", BI_CARGO C", " AND A.COD_EMPR = C.COD_EMPR AND A.COD_CARG = C.COD_CARG", "A.COD_CARG"},
    {", BI_CARGO C, AC_NIVEL D",
     " AND A.COD_EMPR = C.COD_EMPR AND A.COD_CARG = C.COD_CARG AND C.COD_EMPR = D.COD_EMPR "
     "AND C.COD_NIVE = D.COD_NIVE",
     "C.COD_NIVE"},
    {", NM_CONTR C, NM_CAREL D",
     " AND A.COD_EMPR = C.COD_EMPR AND A.COD_CARG = C.COD_CARG AND A.COD_EMPL = C.COD_EMPL AND "
     "A.NRO_CONT = C.NRO_CONT AND C.COD_EMPR = D.COD_EMPR AND C.COD_CARE = D.COD_CARE",
     "C.COD_CARE"},
};

} // namespace demo
