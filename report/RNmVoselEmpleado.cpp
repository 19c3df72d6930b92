// The employee header block: the current row's employee and contract, and
// what the application server knows of them (salary, position held in the
// period, cost centre, contract dates, pension fund, position type). Every
// value of the lookups travels as a bound parameter.
#include "report/DNmVosel.h"
#include "report/RNmVosel.h"
#include "report/RNmVoselComun.h"
#include "report/UNmVosel.h"
#include "rtl/Format.h"

#include <QComboBox>
#include <QLineEdit>

namespace RNmVosel {

namespace {

// The contract of the company, employee and contract number, with its cost
// centre and position.
const QString cStContrato = QStringLiteral(
    " SELECT A.SUE_BASI, A.COD_CARG, B.NOM_CCOS, C.NOM_CARG, A.FEC_INGR, A.FEC_DEJA, "
    "A.IND_ACTI, A.FEC_CONT  FROM NM_CONTR A, GN_CCOST B, BI_CARGO C  WHERE B.COD_EMPR = "
    "A.COD_EMPR AND B.COD_CCOS = A.COD_CCOS AND C.COD_EMPR = A.COD_EMPR AND C.COD_CARG = "
    "A.COD_CARG    AND A.COD_EMPR = :PSMCOD_EMPR   AND A.COD_EMPL = :PFLCOD_EMPL   AND "
    "A.NRO_CONT = :PSTNRO_CONT");
// The position bound here is the one held in the period, worked out beforehand, which need not be
// the contract's.
const QString cStTipoCargo = QStringLiteral(
    " SELECT B.TIP_CARG FROM AC_PLANT A, AC_TIPCA B  WHERE B.COD_EMPR = A.COD_EMPR AND "
    "B.TIP_CARG = A.TIP_CARG    AND A.COD_EMPR = :PSMCOD_EMPR   AND A.COD_EMPL = :PFLCOD_EMPL  "
    " AND A.COD_CARG = :PSTCOD_CARG");
const QString cStFondoPension = QStringLiteral(
    " SELECT B.NOM_ENTI AS NOM_ENTI FROM NM_CUENT A, NM_ENTID B  WHERE B.COD_EMPR = A.COD_EMPR "
    "AND B.TIP_ENTI = A.TIP_ENTI AND B.COD_ENTI = A.COD_ENTI    AND A.TIP_ENTI = UPPER('AFP')  "
    "  AND B.COD_SUCU = 0    AND A.COD_EMPR = :PSMCOD_EMPR   AND A.COD_EMPL = :PFLCOD_EMPL   "
    "AND A.NRO_CONT = :PSTNRO_CONT");

// The source table of the parameter form's source list.
QString tablaOrigen(int pInIndice) {
    // The names come from this fixed set because a table name cannot be a bound parameter and has
    // to go into the statement as text. Index 0 and an empty selection (-1) both give NM_PRENO.
    switch (pInIndice) {
    case 1:
        return QStringLiteral("NM_ACUMU");
    case 2:
        return QStringLiteral("NM_HACUM");
    default:
        return QStringLiteral("NM_PRENO");
    }
}

QString texto(const data::TDataSet& pDataSet, const char16_t* pStCampo) {
    return pDataSet.FieldByName(QString::fromUtf16(pStCampo)).AsString();
}

} // namespace

// Fills the block from one contract lookup, one or two queries for the position, then the position
// type and the pension fund. The order is fixed: the position's code must be settled before its
// type is looked up.
void TRptNmVosel::QRBCabDetBeforePrint(reportkit::Band&, bool& PrintBand) {
    // In the other forms there is no employee block, and leaving here also saves its queries.
    if (UNmVosel::gSmOpcRpt != 0) {
        PrintBand = false;
        return;
    }
    UNmVosel::TFrmNmVosel& forma = *UNmVosel::FrmNmVosel;
    DNmVosel::TDtmNmVosel& dm = *DNmVosel::DtmNmVosel;
    const data::TClientDataSet& reporte = detail::Reporte();

    // One flag decides three things: the caption of the date, and whether the caption and the
    // value of the Dependencia pair show.
    const bool cese = forma.CdsGnEmpre->FieldByName(QStringLiteral("IND_EMPR")).AsInteger() == 6;
    QRLabel22->text = cese ? QStringLiteral("Fecha Cese:") : QStringLiteral("Fecha Novedad:");
    QRLabel12->visible = cese;
    QRLabel20->visible = cese;

    const int empresa = vcl::Application().Tag();
    const double empleado = reporte.FieldByName(QStringLiteral("cod_empl")).AsFloat();
    const QString contrato = texto(reporte, u"NRO_CONT");
    QRLblcod_empl->text = rtl::FormatFloat(UNmVosel::gStMascEmpl, empleado);
    QRLNomEmpl->text = texto(reporte, u"NOM_EMPL");
    QRLabel31->text = contrato;

    // Each lookup's text is assembled in the data module's scratch text.
    using DNmVosel::gStSQLPreno;
    rtl::Variant resultado;
    gStSQLPreno = cStContrato;
    // The values stand in the order of the markers in the statement: company, employee, contract.
    dm.Buscar(gStSQLPreno, {rtl::Variant(empresa), rtl::Variant(empleado), rtl::Variant(contrato)},
              resultado);
    // A reference, not a copy: the next Buscar reads into the same QryTemporal, so every contract
    // field must be taken before the position type is looked up.
    const data::SClientDataSet& contratoLeido = *forma.QryTemporal;
    // Starting values, which stay when neither query of the period finds a position.
    QString codCargo = texto(contratoLeido, u"COD_CARG");
    QString nomCargo = texto(contratoLeido, u"NOM_CARG");

    // The position held in the period: that of the earliest amount of the
    // source in the period, else the first movement in the period, else the
    // contract's.
    const QString tabla = tablaOrigen(forma.CmbOrigen->currentIndex());
    data::SClientDataSet& acumulado = dm.QryCargoAcumuPreno;
    acumulado.SQL().Clear();
    // Ascending order by date makes the first row the earliest one, and only that row is read.
    for (const QString& linea :
         {QStringLiteral("SELECT A.COD_CARG,B.NOM_CARG FROM  "),
          tabla + QStringLiteral(" A,BI_CARGO B "), QStringLiteral("WHERE "),
          QStringLiteral("A.COD_EMPR = :P_COD_EMPR AND "),
          QStringLiteral("A.COD_EMPL = :P_COD_EMPL AND "),
          QStringLiteral("A.NRO_CONT = :P_NRO_CONT AND "),
          QStringLiteral("A.FEC_ACUM >= :P_FEC_INIC AND "),
          QStringLiteral("A.FEC_ACUM <= :P_FEC_FINA AND "),
          QStringLiteral("A.COD_EMPR = B.COD_EMPR AND "),
          QStringLiteral("A.COD_CARG = B.COD_CARG "), QStringLiteral("ORDER BY A.FEC_ACUM ASC")})
        acumulado.SQL().Add(linea);
    // Runs one of the two position queries, which take the same five parameters, and overwrites
    // code and name only when a row comes back. The query is closed first because it may still be
    // open from the employee before. Example: contract position 10, no amounts in the period, a
    // movement to 12: the first call returns false, the second sets 12.
    const auto abrirCargo = [&](data::SClientDataSet& q) {
        q.Close();
        q.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsInteger(empresa);
        q.ParamByName(QStringLiteral("P_COD_EMPL")).SetAsFloat(empleado);
        q.ParamByName(QStringLiteral("P_NRO_CONT")).SetAsString(contrato);
        q.ParamByName(QStringLiteral("P_FEC_INIC"))
            .SetAsDateTime(rtl::StrToDateTime(forma.EdtFecInic->text()));
        q.ParamByName(QStringLiteral("P_FEC_FINA"))
            .SetAsDateTime(rtl::StrToDateTime(forma.EdtFecFina->text()));
        q.Open();
        if (q.IsEmpty())
            return false;
        codCargo = texto(q, u"COD_CARG");
        nomCargo = texto(q, u"NOM_CARG");
        return true;
    };
    // The movements are asked only when the source has no amount in the period; the second result
    // is not needed, as the contract's position then stands.
    if (!abrirCargo(acumulado))
        abrirCargo(dm.QryNmHicar);

    QRLabel18->text =
        rtl::FormatFloat(QStringLiteral("##,##0.00"),
                         contratoLeido.FieldByName(QStringLiteral("SUE_BASI")).AsFloat());
    QRLabel13->text = nomCargo;
    QRLabel16->text = texto(contratoLeido, u"NOM_CCOS");
    QRLabel27->text = texto(contratoLeido, u"FEC_INGR");
    QRLabel34->text = texto(contratoLeido, u"FEC_CONT");
    const QString actividad = texto(contratoLeido, u"IND_ACTI");
    QRLabel35->text = actividad;
    // FEC_DEJA shows only for the indicator "I"; otherwise the text is emptied, so that the date
    // of the employee before does not remain.
    QRLabel23->text =
        actividad == QLatin1String("I") ? texto(contratoLeido, u"FEC_DEJA") : QString();

    // From here on contratoLeido no longer holds the contract.
    gStSQLPreno = cStTipoCargo;
    dm.Buscar(gStSQLPreno, {rtl::Variant(empresa), rtl::Variant(empleado), rtl::Variant(codCargo)},
              resultado);
    QRLabel20->text = texto(*forma.QryTemporal, u"TIP_CARG");

    gStSQLPreno = cStFondoPension;
    dm.Buscar(gStSQLPreno, {rtl::Variant(empresa), rtl::Variant(empleado), rtl::Variant(contrato)},
              resultado);
    QRLabel30->text = texto(*forma.QryTemporal, u"NOM_ENTI");
}

} // namespace RNmVosel
