/*
 * Puts SQL texts together as strings and runs nothing itself. The two aggregates cut their
 * conditions out of the plain queries with wherePart, so a join or period changed there reaches
 * them too, while condition() is a separate copy of the standard period for the lateness and
 * provision queries. Dates, company and provider stay in the text as named markers such as
 * :FECINIC, which have to be bound before a statement runs. Blanks, letter case and line ends
 * belong to the texts, so tidying a literal changes a statement.
 */
#pragma once
// Statements the report sends, written out as it builds them, for running
// against the demo data. Company 1 of the demo data holds the fixed cases:
// employee 41020000 (contract "CT000000-1") moved from pension fund 1 to 3,
// employee 41020685 has the contract "D'ONOFRIO-05" with fund 2, employee
// 41020822 ("CT000006-1") is in the public system, and employee 41020959
// ("CT000007-1") left on 15 August 2024.

#include <QString>
#include <QStringList>

namespace statements {

// Ends every part with CR LF, the last one too, so a piece that must go on along the same line has
// to be appended outside this call. An empty list gives an empty string.
inline QString lines(std::initializer_list<const char*> parts) {
    QString out;
    for (const char* p : parts)
        out += QString::fromUtf8(p) + QStringLiteral("\r\n");
    return out;
}

/// The standard query of a source table, with its order.
inline QString standard(const char* table = "nm_preno") {
    // arg() works on the FROM piece alone, before the pieces are joined, so a percent sign
    // elsewhere would not be taken for a placeholder. ORDER BY stays outside lines() and ends the
    // text without a line break.
    return lines(
               {" SELECT  A.COD_EMPR, A.RMT_NOMI, A.COD_EMPL, A.NRO_CONT, A.TIP_SALA, A.COD_TNOM, ",
                "         A.COD_CENP, A.COD_CONC, A.SEC_CONC, A.COD_ACUM, A.NUM_CUOT, A.TIP_NOMI, ",
                "         A.PER_ACUM, A.MES_ACUM, A.NUM_DIAS, A.FEC_ACUM, A.FEC_INIC, A.FEC_FINA, ",
                "         A.CAN_ACUM, A.VAL_ACUM, A.VAL_TOTA, A.NUM_DIAR, A.VAL_REAL, A.COD_ARBO, ",
                "         A.IDE_ARBO, A.COD_CCOS, A.COD_NIV1, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4, ",
                "         A.COD_NIV5, A.COD_NIV6, A.COD_NIV7, A.RMT_NIVE, A.OBS_ERVA, A.ACT_USUA, ",
                "         A.ACT_HORA, A.ACT_ESTA, B.TIP_CONC, B.NOM_CONC, A.IND_PRO8 "}) +
           QStringLiteral(" FROM  %1 A, NM_CONCE B \r\n").arg(QString::fromLatin1(table)) +
           lines({" WHERE (B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC) AND ",
                  "       A.FEC_ACUM >= :FECINIC ", "   AND A.FEC_ACUM <= :FECFINA "}) +
           QStringLiteral("ORDER BY B.TIP_CONC DESC, A.COD_CONC");
}

/// The grouped source query of the related positions.
inline QString relatedPositions(const char* table = "NM_ACUMU") {
    // One line without CR LF and without ORDER BY, so wherePart returns everything from WHERE to
    // the end. The join to NM_CONTR compares COD_CARG as well: a row whose COD_CARG differs from
    // that of its NM_CONTR row drops out.
    return QStringLiteral(
               " SELECT  "
               "A.COD_EMPR, C.COD_CARE, D.NOM_CARE, A.TIP_SALA, A.COD_TNOM, A.COD_CENP,          "
               "A.COD_CONC, B.NOM_CONC, B.TIP_CONC, A.SEC_CONC, A.COD_ACUM, A.NUM_CUOT,          "
               "A.TIP_NOMI, A.PER_ACUM, A.MES_ACUM, A.NUM_DIAS, A.FEC_ACUM, A.FEC_INIC,          "
               "A.FEC_FINA, A.CAN_ACUM, A.VAL_ACUM, A.VAL_TOTA, A.NUM_DIAR, A.VAL_REAL,          "
               "A.COD_ARBO, A.COD_NIV1, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4, A.COD_NIV5,          "
               "A.COD_NIV6, A.COD_NIV7, A.RMT_NIVE, A.IND_PRO8  FROM ") +
           QString::fromLatin1(table) +
           QStringLiteral(" A, NM_CONCE B, NM_CONTR C, NM_CAREL D "
                          " WHERE (A.COD_EMPR = B.COD_EMPR) AND "
                          "       (A.COD_CONC = B.COD_CONC) AND "
                          "       (A.COD_EMPR = C.COD_EMPR) AND "
                          "       (A.COD_CARG = C.COD_CARG) AND "
                          "       (A.COD_EMPL = C.COD_EMPL) AND "
                          "       (A.NRO_CONT = C.NRO_CONT) AND "
                          "       (C.COD_EMPR = D.COD_EMPR) AND "
                          "       (C.COD_CARE = D.COD_CARE) AND "
                          "       (A.FEC_ACUM >= :FECINIC) AND "
                          "       (A.FEC_ACUM <= :FECFINA) ");
}

/// The conditions of a query text from its WHERE to its ORDER BY.
inline QString wherePart(const QString& text) {
    // The search runs on an upper-case copy to ignore letter case, the cut on the original. The
    // positions fit both only while upper-casing keeps the length, as it does for these ASCII
    // statements.
    const QString upper = text.toUpper();
    const qsizetype where = upper.indexOf(QStringLiteral("WHERE"));
    const qsizetype order = upper.indexOf(QStringLiteral("ORDER BY"));
    // A length of -1 makes mid() run to the end. Otherwise the cut stops just before ORDER BY: in
    // "..WHERE x ORDER BY y" the positions are 2 and 10, and mid(2, 8) gives "WHERE x ".
    return text.mid(where, order < 0 ? -1 : order - where);
}

/// The aggregate statement of the standard grouping.
inline QString standardAggregate(const char* table = "NM_PRENO") {
    // The conditions come from standard() whatever the table, because the table name stands before
    // WHERE and is cut away. They use the aliases A and B, which the FROM list must keep. The
    // columns outside SUM are repeated in GROUP BY, as PostgreSQL requires, so a column added to
    // one list goes into the other.
    return QStringLiteral(" SELECT A.COD_EMPL, A.NRO_CONT, E.NOM_EMPL, E.APE_EMPL, B.TIP_CONC,  "
                          "A.COD_CONC, B.NOM_CONC, A.FEC_ACUM, CR.COD_CARG, CG.NOM_CARG,  "
                          "CR.COD_CCOS, CC.NOM_CCOS, CR.SUE_BASI,  CR.IND_ACTI, CR.FEC_CONT, "
                          "CR.FEC_INGR, CR.FEC_DEJA,  SUM (A.VAL_ACUM) AS VAL_ACUM  FROM ") +
           QString::fromLatin1(table) +
           QStringLiteral(" A, NM_CONCE B, BI_EMPLE E, NM_CONTR CR,  BI_CARGO CG, GN_CCOST CC ") +
           wherePart(standard()) +
           QStringLiteral(
               " AND (A.COD_EMPR = E.COD_EMPR)  AND (A.COD_EMPL = E.COD_EMPL)  AND (A.COD_EMPR = "
               "CR.COD_EMPR)  AND (A.COD_EMPL = CR.COD_EMPL)  AND (A.NRO_CONT = CR.NRO_CONT)  AND "
               "(CR.COD_EMPR = CG.COD_EMPR)  AND (CR.COD_CARG = CG.COD_CARG)  AND (CR.COD_EMPR = "
               "CC.COD_EMPR)  AND (CR.COD_CCOS = CC.COD_CCOS) "
               " GROUP BY A.COD_EMPL, A.NRO_CONT, E.NOM_EMPL, E.APE_EMPL, B.TIP_CONC,  A.COD_CONC, "
               "B.NOM_CONC, A.FEC_ACUM, CR.COD_CARG, CG.NOM_CARG,  CR.COD_CCOS, CC.NOM_CCOS, "
               "CR.SUE_BASI,  CR.IND_ACTI, CR.FEC_CONT, CR.FEC_INGR, CR.FEC_DEJA  ORDER BY "
               "A.COD_EMPL, A.NRO_CONT, B.TIP_CONC DESC, A.FEC_ACUM, A.COD_CONC ");
}

/// The aggregate statement of the related-position grouping.
inline QString relatedAggregate() {
    // The pasted conditions need A, B, C and D to stand for the same tables as in
    // relatedPositions().
    return QStringLiteral(
               " SELECT C.COD_CARE, D.NOM_CARE, A.COD_CONC, B.NOM_CONC, B.TIP_CONC,      "
               "   A.FEC_ACUM, SUM (A.VAL_ACUM) AS VAL_ACUM  FROM NM_ACUMU A, NM_CONCE "
               "B, NM_CONTR C, NM_CAREL D ") +
           wherePart(relatedPositions()) +
           QStringLiteral(" GROUP BY C.COD_CARE, D.NOM_CARE, A.COD_CONC, B.NOM_CONC, B.TIP_CONC, "
                          "A.FEC_ACUM  ORDER BY C.COD_CARE, A.FEC_ACUM ");
}

/// The standard query's period conditions as the export cuts them out.
inline QString condition() {
    // Starts with neither WHERE nor AND, so the caller supplies the joining word, and needs a
    // table under the alias A around it.
    return QStringLiteral("   \r\n       A.FEC_ACUM >= :FECINIC \r\n   AND A.FEC_ACUM <= :FECFINA "
                          "\r\n");
}

/// Minutes late per month: the company's lateness group, whose company
/// parameter appears twice.
inline QString latenessByMonth(const char* companyMarker2 = ":PCODEMPR") {
    // The argument replaces the marker inside the subquery; the outer one stays :PCODEMPR. With
    // the default both share one name, while another argument makes the second a marker of its own
    // to bind.
    return lines({"SELECT  cod_conc,mes_acum,sum(can_acum) as val_acum ", "FROM NM_PRENO A",
                  "WHERE cod_empr = :PCODEMPR  "}) +
           QStringLiteral(" and  cod_conc in(SELECT COD_CONC FROM NM_PROTO WHERE COD_EMPR = %1 AND "
                          "COD_PROT = 1)\r\n")
               .arg(QString::fromLatin1(companyMarker2)) +
           QStringLiteral(" and ") + condition() + QStringLiteral("\r\n") +
           lines({" group by cod_conc, mes_acum ", " Order by mes_acum "});
}

/// The provisions of one provider per liquidation date.
inline QString provisions() {
    // The period markers appear twice, on FEC_LIQU and through condition() on FEC_ACUM in the
    // subquery, so one pair of dates limits both. The parenthesis after condition() closes that
    // subquery.
    return lines({"SELECT COD_PROV,FEC_LIQU, SUM(VAL_LIQU) AS VAL_LIQU FROM NM_PROPA              "
                  "            ",
                  "WHERE  COD_EMPR = :PCODEMPR AND  IND_PROV  = 'A'                               "
                  "          ",
                  "  AND  FEC_LIQU >= :FECINIC AND  FEC_LIQU <= :FECFINA                          "
                  "            ",
                  "  AND COD_PROV   =:PCODPROV AND COD_EMPL IN (SELECT DISTINCT COD_EMPL          "
                  "            "}) +
           QStringLiteral("                                             FROM NM_PRENO A WHERE ") +
           condition() + QStringLiteral(")\r\n") +
           lines({"GROUP BY COD_PROV,FEC_LIQU                                                     "
                  "            ",
                  "ORDER BY FEC_LIQU                                                              "
                  "            "});
}

} // namespace statements
