// The grouping of the amounts by month and concept: the five grouped data
// sets, the aggregate statement built from the grouping query's conditions,
// the pivot of its rows into the month fields, and the templates' variables.
#include "data/ReadRun.h"
#include "report/DNmVosel.h"
#include "report/UNmVosel.h"
#include "report/templates/VariablesPlantilla.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"
#include "shared/UGnLibre.h"
#include "vcl/Application.h"
#include "vcl/Controls.h"
#include "vcl/Screen.h"

#include <QComboBox>
#include <QElapsedTimer>

#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

namespace DNmVosel {

namespace {

using data::FieldType;
using Plantillas::CampoMes;

constexpr FieldType kSmall = FieldType::SmallInt;
constexpr FieldType kFloat = FieldType::Float;
constexpr FieldType kTexto = FieldType::String;
constexpr FieldType kFijo = FieldType::FixedChar;

// The fields of a grouped data set: its grouping's, then the twelve month
// fields.
void agregarCampos(data::TDataSet& ds, const std::vector<Agrupamientos::TCampo>& campos) {
    for (const Agrupamientos::TCampo& c : campos)
        ds.AddField(Agrupamientos::Definicion(c));
    for (int i = 1; i <= 12; ++i) {
        data::TFieldDef def;
        def.Name = CampoMes(i);
        def.DataType = FieldType::Float;
        ds.AddField(def);
    }
}

// The twelve month fields close the field list of every grouped data set
// (agregarCampos puts them last): a new line reaches them by position rather
// than by twelve searches of the list by name.
void mesesEnCero(data::TDataSet& ds) {
    const int primero = ds.FieldCount() - 12;
    for (int i = 1; i <= 12; ++i) {
        data::TField& campo = ds.Fields()[primero + i - 1];
        Q_ASSERT(campo.FieldName() == CampoMes(i));
        campo.SetAsFloat(0);
    }
}

// The joins the standard grouping adds to its query's conditions: the
// employee, the contract, and the contract's position and cost centre.
const char16_t* const kUnionesEstandar[] = {
    u" AND (A.COD_EMPR = E.COD_EMPR) ",   u" AND (A.COD_EMPL = E.COD_EMPL) ",
    u" AND (A.COD_EMPR = CR.COD_EMPR) ",  u" AND (A.COD_EMPL = CR.COD_EMPL) ",
    u" AND (A.NRO_CONT = CR.NRO_CONT) ",  u" AND (CR.COD_EMPR = CG.COD_EMPR) ",
    u" AND (CR.COD_CARG = CG.COD_CARG) ", u" AND (CR.COD_EMPR = CC.COD_EMPR) ",
    u" AND (CR.COD_CCOS = CC.COD_CCOS) ",
};

// The grouping query's conditions hold the company only once the query has
// run for it: after a change of grouping or source its text is built again
// without them, and after a change of company they name the previous one.
// The aggregate is kept to the company the report is headed with.
const QString kParametroEmpresa = QStringLiteral("PSM_COD_EMPR");
// Opens with AND, so it can only follow a WHERE clause. The parameter name must equal
// kParametroEmpresa, by which AgruparDatos recognises it and fills in the current company.
const QString kCondicionEmpresa = QStringLiteral(" AND (A.COD_EMPR = :PSM_COD_EMPR) ");

QString texto(const char16_t* t) {
    return QString::fromUtf16(t);
}

// The text of an employee code in a filter: the digits of the number as the
// filter reads them, whatever the locale's decimal separator.
QString numeroFiltro(double valor) {
    // QString::number ignores the user's locale, so 12.5 is written with a point even where the
    // screen shows 12,5. The shortest precision still keeps every digit needed to read back the
    // same double.
    return QString::number(valor, 'g', QLocale::FloatingPointShortest);
}

// Makes a quoted filter literal. Inner quotes are doubled so that they do not end the literal
// early: A'1 becomes 'A''1'.
QString entreComillas(const QString& valor) {
    QString doblado = valor;
    doblado.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doblado + u'\'';
}

// The window's pending messages are handled at every point of the loop where
// the user may have acted, but at most once every few milliseconds: often
// enough to keep the window responsive, while a pump at each of the several
// points of every row would cost as much as the grouping itself. The clock
// itself is read only at every few points, which are microseconds apart.
// A stop request (the module is being unloaded) is served at once: the pump
// then ends the grouping. The grouping's lookups read the database in runs
// (data::ReadRun), and none is held while the messages are handled, however
// long what they start may take.
class BombaMensajes {
public:
    explicit BombaMensajes(data::ReadRun& lecturas)
        : lecturas_(lecturas) {}

    void operator()() {
        if (bombeo_ && !vcl::Application().Terminated()) {
            if (++puntos_ % kPuntosPorLectura != 0)
                return;
            // Rows that add to lines already made send no statement, and
            // with none the shared read would last until the next pump.
            lecturas_.expire();
            if (ultima_.elapsed() < kIntervaloMs)
                return;
        }
        lecturas_.pause();
        vcl::Application().ProcessMessages();
        ultima_.start();
        bombeo_ = true;
    }

private:
    static constexpr qint64 kIntervaloMs = 10;
    static constexpr unsigned kPuntosPorLectura = 16;
    data::ReadRun& lecturas_;
    QElapsedTimer ultima_;
    bool bombeo_ = false; // the pump ran once: ultima_ holds its time
    unsigned puntos_ = 0;
};

// The target's field of each column of the aggregate, found by name the first
// time a new line needs it, so that a column the target lacks still fails at
// the column it stands at.
class CamposDestino {
public:
    CamposDestino(const data::TDataSet& origen, data::TDataSet& destino)
        : origen_(origen)
        , destino_(destino)
        , campos_(std::size_t(origen.FieldCount()), nullptr) {}

    data::TField& operator[](int columna) {
        data::TField*& campo = campos_[std::size_t(columna)];
        if (!campo)
            campo = &destino_.FieldByName(origen_.Fields()[columna].FieldName());
        return *campo;
    }

private:
    const data::TDataSet& origen_;
    data::TDataSet& destino_;
    std::vector<data::TField*> campos_;
};

// The contract as the line keeps it (trimmed) and the filter text of an
// employee and contract, made again only when a row names another pair than
// the row before: the same pair gives the same texts.
class FiltroEmpleado {
public:
    void operator()(double empleado, const QString& contrato) {
        if (!texto_.isNull() && empleado == empleado_ && contrato == contrato_)
            return;
        contratoLinea_ = rtl::Trim(contrato);
        texto_ = QStringLiteral("(COD_EMPL = ") + numeroFiltro(empleado) + QStringLiteral(") ") +
                 QStringLiteral(" AND (NRO_CONT = ") + entreComillas(contratoLinea_) +
                 QStringLiteral(") ");
        empleado_ = empleado;
        contrato_ = contrato;
    }
    const QString& texto() const { return texto_; }
    const QString& contratoLinea() const { return contratoLinea_; }

private:
    double empleado_ = 0;
    QString contrato_;
    QString contratoLinea_;
    QString texto_;
};

// The closing actions of a grouping, on every exit: a line left half-made by
// a failure is dropped, the cursor is the default one again and the target
// shows every line. Each action runs whatever the one before did: a target
// left filtered would hide lines from every later report.
class CierreAgrupamiento {
public:
    explicit CierreAgrupamiento(data::TClientDataSet& destino)
        : destino_(destino) {
        vcl::Screen().SetCursor(vcl::crSQLWait);
    }
    ~CierreAgrupamiento() {
        vcl::Screen().SetCursor(vcl::crDefault);
        intentar([this] { destino_.Cancel(); });
        intentar([this] { destino_.SetFilter(QString()); });
        intentar([this] { destino_.SetFiltered(false); });
    }
    CierreAgrupamiento(const CierreAgrupamiento&) = delete;
    CierreAgrupamiento& operator=(const CierreAgrupamiento&) = delete;

private:
    // The failure that ended the grouping, if any, is the one the user must
    // see; a destructor has nowhere to send a second one.
    template <class F> static void intentar(F accion) noexcept {
        try {
            accion();
        } catch (...) {
        }
    }

    data::TClientDataSet& destino_;
};

// Where the message pump does not run: the steps below that run it at their
// points are given this instead.
struct SinBombeo {
    void operator()() const {}
};

// The aggregate statement's text and parameters: every parameter its
// conditions name takes the grouping query's value, the company the chosen
// one. `agregado` is left closed.
void vincularParametros(data::SClientDataSet& agregado, const QString& sentencia,
                        data::SClientDataSet& consulta, int empresa) {
    agregado.Close();
    agregado.SetCommandText(sentencia);
    for (int i = 0; i < agregado.Params().Count(); ++i) {
        data::TParam& p = agregado.Params()[i];
        if (p.Name().compare(kParametroEmpresa, Qt::CaseInsensitive) == 0) {
            p.SetAsSmallInt(empresa);
            continue;
        }
        const data::TParam& origen = consulta.ParamByName(p.Name());
        if (p.Name().compare(u"FECINIC", Qt::CaseInsensitive) == 0 ||
            p.Name().compare(u"FECFINA", Qt::CaseInsensitive) == 0) {
            // Before the first query the period has no value: the statement
            // then selects nothing, as a period of day zero would.
            if (origen.IsNull()) {
                p.SetKind(data::ParamType::Input);
                p.SetDataType(data::FieldType::DateTime);
                p.Clear();
            } else {
                p.SetAsDateTime(origen.AsDateTime());
            }
        } else {
            p.SetKind(data::ParamType::Input);
            p.SetDataType(origen.DataType());
            p.SetValue(origen.Value());
        }
    }
}

// The columns of the aggregate rows that every grouping reads.
struct ColumnasAgregado {
    explicit ColumnasAgregado(const data::TDataSet& agregado)
        : fecAcum(agregado.FieldByName(QStringLiteral("FEC_ACUM")))
        , valAcum(agregado.FieldByName(QStringLiteral("VAL_ACUM")))
        , codConc(agregado.FieldByName(QStringLiteral("COD_CONC"))) {}

    const data::TField& fecAcum;
    const data::TField& valAcum;
    const data::TField& codConc;
};

// The month field of each calendar month: the first entry of the month table
// that holds it.
class CamposMes {
public:
    CamposMes(const TArInMeses& meses, data::TDataSet& destino) {
        for (int i = 12; i >= 1; --i) {
            const int mes = meses[i];
            if (mes >= 1 && mes <= 12)
                campos_[std::size_t(mes)] = &destino.FieldByName(CampoMes(i));
        }
    }
    /// The field of the month of `fecha`; null when no month field holds it.
    data::TField* de(rtl::TDateTime fecha) const {
        return campos_[std::size_t(rtl::MonthOf(fecha))];
    }

private:
    std::array<data::TField*, 13> campos_{};
};

// Every amount must have its month field before a line is touched.
void rechazarMesesAjenos(data::TDataSet& agregado, const ColumnasAgregado& columnas,
                         const CamposMes& meses) {
    for (agregado.First(); !agregado.Eof(); agregado.Next()) {
        const rtl::TDateTime fecha = columnas.fecAcum.AsDateTime();
        if (!meses.de(fecha))
            throw rtl::Exception(
                QStringLiteral("Hay importes del mes %1, que no está entre los meses del reporte. "
                               "Ejecute de nuevo la consulta con las fechas del reporte.")
                    .arg(rtl::FormatDateTime(QStringLiteral("mm/yyyy"), fecha)));
    }
}

// A row's amount added into the month field of the line found for it.
void sumarAlMes(data::TDataSet& destino, data::TField& mes, double importe) {
    destino.Edit();
    mes.SetAsFloat(importe + mes.AsFloat());
    destino.Post();
}

// The columns of the current aggregate row into the line being appended, in
// column order, the pump run before and after each: the amount into the
// month field, the date as the first day of its month, every other column
// as `llevar(columna, destino, indice)` carries it to the line's field of
// the same name.
template <class Bomba, class Llevar>
void copiarColumnas(const data::TDataSet& agregado, const ColumnasAgregado& columnas,
                    data::TField& mes, CamposDestino& destino, Bomba& bombear, Llevar llevar) {
    const rtl::TDateTime fecha = columnas.fecAcum.AsDateTime();
    for (int c = 0; c < agregado.FieldCount(); ++c) {
        bombear();
        const data::TField& columna = agregado.Fields()[c];
        if (&columna == &columnas.valAcum)
            mes.SetAsFloat(columna.AsFloat());
        else if (&columna == &columnas.fecAcum)
            destino[c].SetAsDateTime(UGnLibre::PrimerDiaMes(fecha));
        else
            llevar(columna, destino, c);
        bombear();
    }
}

// The name of the pension fund (the entity of type "AFP") of an employee's
// contract, empty without one; the pump runs once the server has answered.
template <class Bomba>
QString fondoDePensiones(data::SClientDataSet& fondos, int empresa, double empleado,
                         const QString& contrato, Bomba& bombear) {
    fondos.Close();
    fondos.ParamByName(QStringLiteral("PSM_COD_EMPR")).SetAsSmallInt(empresa);
    fondos.ParamByName(QStringLiteral("PFL_COD_EMPL")).SetAsFloat(empleado);
    fondos.ParamByName(QStringLiteral("PST_NRO_CONT")).SetAsString(contrato);
    fondos.ParamByName(QStringLiteral("PST_TIP_ENTI")).SetAsString(QStringLiteral("AFP"));
    fondos.Open();
    bombear();
    return fondos.IsEmpty() ? QString()
                            : rtl::Trim(fondos.FieldByName(QStringLiteral("NOM_ENTI")).AsString());
}

// The standard grouping: one line per employee, contract and concept, with
// the contract's pension fund. The target is narrowed to the row's employee
// and contract before each search; texts are carried trimmed.
void pivotarPorEmpleado(data::SClientDataSet& agregado, data::SClientDataSet& fondos,
                        const ColumnasAgregado& columnas, const CamposMes& meses, int empresa,
                        data::TClientDataSet& destino, BombaMensajes& bombear) {
    const data::TField& codEmpl = agregado.FieldByName(QStringLiteral("COD_EMPL"));
    const data::TField& nroCont = agregado.FieldByName(QStringLiteral("NRO_CONT"));
    const data::TField& indActi = agregado.FieldByName(QStringLiteral("IND_ACTI"));
    const data::TField* fecDeja = agregado.FindField(QStringLiteral("FEC_DEJA"));
    data::TField& nomEnti = destino.FieldByName(QStringLiteral("NOM_ENTI"));
    const QString campos = QStringLiteral("COD_EMPL;NRO_CONT;COD_CONC");
    CamposDestino camposDestino(agregado, destino);
    FiltroEmpleado filtro;
    while (!agregado.Eof()) {
        bombear();
        data::TField& mes = *meses.de(columnas.fecAcum.AsDateTime());
        const double empleado = codEmpl.AsFloat();
        // The line keeps the contract trimmed, so it is found by the
        // trimmed value; the lookup gets the server's own.
        const QString contrato = nroCont.AsString();
        filtro(empleado, contrato);
        destino.SetFilter(filtro.texto());
        destino.SetFiltered(true);
        if (destino.Locate(campos, {rtl::Variant(empleado), rtl::Variant(filtro.contratoLinea()),
                                    rtl::Variant(columnas.codConc.AsInteger())})) {
            bombear();
            sumarAlMes(destino, mes, columnas.valAcum.AsFloat());
            bombear();
        } else {
            bombear();
            destino.Append();
            nomEnti.SetAsString(fondoDePensiones(fondos, empresa, empleado, contrato, bombear));
            const bool inactivo = indActi.AsString() == u"I";
            copiarColumnas(agregado, columnas, mes, camposDestino, bombear,
                           [&](const data::TField& columna, CamposDestino& linea, int c) {
                               if (&columna == fecDeja) {
                                   // A leaving date only for an inactive
                                   // contract; null stays null.
                                   if (inactivo)
                                       linea[c].SetValue(columna.Value());
                               } else if (data::isTextType(columna.DataType())) {
                                   linea[c].SetAsString(rtl::Trim(columna.AsString()));
                               } else {
                                   linea[c].SetValue(columna.Value());
                               }
                           });
            destino.Post();
            bombear();
        }
        agregado.Next();
        bombear();
    }
}

// A key grouping: one line per key and concept; the pump runs only between
// rows, and the columns are carried as they come.
void pivotarPorClave(data::SClientDataSet& agregado, const Agrupamientos::TClave& clave,
                     const ColumnasAgregado& columnas, const CamposMes& meses,
                     data::TClientDataSet& destino, BombaMensajes& bombear) {
    const data::TField& campoClave = agregado.FieldByName(clave.Campo.Nombre);
    const QString campos = clave.Campo.Nombre + QStringLiteral(";COD_CONC");
    // The cost centre's key is a number, the others texts.
    const bool claveNumerica = !data::isTextType(campoClave.DataType());
    CamposDestino camposDestino(agregado, destino);
    SinBombeo sinBombeo;
    while (!agregado.Eof()) {
        bombear();
        data::TField& mes = *meses.de(columnas.fecAcum.AsDateTime());
        const rtl::Variant valorClave = claveNumerica ? rtl::Variant(campoClave.AsInteger())
                                                      : rtl::Variant(campoClave.AsString());
        if (destino.Locate(campos, {valorClave, rtl::Variant(columnas.codConc.AsInteger())})) {
            sumarAlMes(destino, mes, columnas.valAcum.AsFloat());
        } else {
            destino.Append();
            copiarColumnas(agregado, columnas, mes, camposDestino, sinBombeo,
                           [](const data::TField& columna, CamposDestino& linea, int c) {
                               linea[c].SetValue(columna.Value());
                           });
            destino.Post();
        }
        agregado.Next();
        bombear();
    }
}

} // namespace

// Entries count from 1, so entry 12 sits at offset 11. The cast turns index 0 into the largest
// size_t, which at() sees as out of range instead of reaching a neighbouring entry.
std::int32_t& TArInMeses::operator[](int i) {
    return meses_.at(std::size_t(i - 1));
}

std::int32_t TArInMeses::operator[](int i) const {
    return meses_.at(std::size_t(i - 1));
}

void TDtmNmVosel::definirAgrupamiento() {
    for (const TPiezasAgrupamiento& a : agrupamientos_) {
        agregarCampos(a.Datos, a.Definicion.Campos);
        // The standard grouping's data set stays closed until its first
        // report creates it, with the one index definition without fields
        // its form resource gives it; the others are open from here on.
        if (a.Definicion.Clave)
            a.Datos.CreateDataSet();
        else
            a.Datos.IndexDefs().Add({a.Datos.Name() + QStringLiteral("Index1"), {}, {}, {}, {}});
        a.Datos.OnNewRecord = [](data::TDataSet& ds) {
            mesesEnCero(ds);
        };
    }

    // The pension fund's statement lives on the server: parameters only.
    for (const auto& [nombre, tipo] :
         {std::pair{u"PSM_COD_EMPR", kSmall}, std::pair{u"PFL_COD_EMPL", kFloat},
          std::pair{u"PST_NRO_CONT", kTexto}, std::pair{u"PST_TIP_ENTI", kTexto}})
        QryNmEntid.Params().CreateParam(texto(nombre), tipo, data::ParamType::Input);
    for (const auto& [nombre, tipo, tamano] :
         {std::tuple{u"COD_ENTI", kSmall, 0}, std::tuple{u"COD_SUCU", kSmall, 0},
          std::tuple{u"NIT_ENTI", kFloat, 0}, std::tuple{u"NOM_ENTI", kFijo, 40}}) {
        data::TFieldDef def;
        def.Name = texto(nombre);
        def.DataType = tipo;
        def.Size = tamano;
        def.Required = true;
        QryNmEntid.AddField(def);
    }
}

// Like the four handlers below, it ignores its argument and clears its own named data set, so each
// must stay attached to the data set it names.
void TDtmNmVosel::CdsRptEstandarNewRecord(data::TDataSet&) {
    mesesEnCero(CdsRptEstandar);
}

void TDtmNmVosel::CdsAgrCcosNewRecord(data::TDataSet&) {
    mesesEnCero(CdsAgrCcos);
}

void TDtmNmVosel::CdsAgrCargNewRecord(data::TDataSet&) {
    mesesEnCero(CdsAgrCarg);
}

void TDtmNmVosel::CdsAgrNcarNewRecord(data::TDataSet&) {
    mesesEnCero(CdsAgrNcar);
}

void TDtmNmVosel::CdsAgrCrelNewRecord(data::TDataSet&) {
    mesesEnCero(CdsAgrCrel);
}

// Cuts the conditions out of a statement, from the first WHERE up to the first ORDER BY or the
// end. In "SELECT A FROM T WHERE X ORDER BY A" the positions are 16 and 24, giving "WHERE X ".
// Without a WHERE the result is empty.
QString TDtmNmVosel::ParteWhere(const QString& pStTexto) {
    const QString mayusculas = rtl::UpperCase(pStTexto);
    const qsizetype where = mayusculas.indexOf(QLatin1StringView("WHERE"));
    const qsizetype order = mayusculas.indexOf(QLatin1StringView("ORDER BY"));
    if (where < 0)
        return QString();
    // The search runs on an upper-case copy but the cut is made in the original, so literals in
    // the conditions keep their case.
    return order < 0 ? pStTexto.mid(where) : pStTexto.mid(where, order - where);
}

QString TDtmNmVosel::SentenciaAgrupada(int pSmRptAgr, const QString& pStTabla,
                                       const QString& pStWhere) {
    const Agrupamientos::TAgrupamiento* agrupamiento = Agrupamientos::Agrupamiento(pSmRptAgr);
    if (!agrupamiento)
        return QString();
    const QString tabla = rtl::UpperCase(pStTabla);
    if (!agrupamiento->Clave) {
        QString where = pStWhere;
        for (const char16_t* u : kUnionesEstandar)
            where += texto(u);
        return QStringLiteral(" SELECT A.COD_EMPL, A.NRO_CONT, E.NOM_EMPL, E.APE_EMPL, "
                              "B.TIP_CONC,  A.COD_CONC, B.NOM_CONC, A.FEC_ACUM, CR.COD_CARG, "
                              "CG.NOM_CARG,  CR.COD_CCOS, CC.NOM_CCOS, CR.SUE_BASI,  "
                              "CR.IND_ACTI, CR.FEC_CONT, CR.FEC_INGR, CR.FEC_DEJA,  SUM "
                              "(A.VAL_ACUM) AS VAL_ACUM  FROM ") +
               tabla + QStringLiteral(" A, NM_CONCE B, BI_EMPLE E, NM_CONTR CR, ") +
               QStringLiteral(" BI_CARGO CG, GN_CCOST CC ") + where + kCondicionEmpresa +
               QStringLiteral(" GROUP BY A.COD_EMPL, A.NRO_CONT, E.NOM_EMPL, E.APE_EMPL, "
                              "B.TIP_CONC,  A.COD_CONC, B.NOM_CONC, A.FEC_ACUM, CR.COD_CARG, "
                              "CG.NOM_CARG,  CR.COD_CCOS, CC.NOM_CCOS, CR.SUE_BASI,  "
                              "CR.IND_ACTI, CR.FEC_CONT, CR.FEC_INGR, CR.FEC_DEJA  ORDER BY "
                              "A.COD_EMPL, A.NRO_CONT, B.TIP_CONC DESC, A.FEC_ACUM, A.COD_CONC ");
    }
    const Agrupamientos::TClave& clave = *agrupamiento->Clave;
    const QString claves = clave.ColumnaClave + QStringLiteral(", ") + clave.ColumnaNombre;
    return QStringLiteral(" SELECT ") + claves +
           QStringLiteral(", A.COD_CONC, B.NOM_CONC, B.TIP_CONC,         A.FEC_ACUM, SUM "
                          "(A.VAL_ACUM) AS VAL_ACUM  FROM ") +
           tabla + clave.Tablas + pStWhere + kCondicionEmpresa + QStringLiteral(" GROUP BY ") +
           claves + QStringLiteral(", A.COD_CONC, B.NOM_CONC, B.TIP_CONC, A.FEC_ACUM  ORDER BY ") +
           clave.ColumnaClave + QStringLiteral(", A.FEC_ACUM ");
}

void TDtmNmVosel::AgruparDatos(std::int16_t pSmRptAgr, const QString& pStTabla,
                               data::SClientDataSet& pQryAgr, data::TClientDataSet& pCdsAgr) {
    const Agrupamientos::TAgrupamiento* agrupamiento = Agrupamientos::Agrupamiento(pSmRptAgr);
    if (!agrupamiento)
        return;
    const QString sentencia =
        SentenciaAgrupada(pSmRptAgr, pStTabla, ParteWhere(pQryAgr.CommandText()));
    const int empresa = vcl::Application().Tag();
    // The grouping's statements (its aggregate, then the pension fund of line
    // after line) share reads of the database instead of locking it for each.
    data::ReadRun lecturas(QryNmEntid);
    BombaMensajes bombearMensajes(lecturas);
    const CierreAgrupamiento cierre(pCdsAgr);

    vincularParametros(QryAgrRepor, sentencia, pQryAgr, empresa);
    QryAgrRepor.Open();
    bombearMensajes();

    const ColumnasAgregado columnas(QryAgrRepor);
    const CamposMes meses(gArInMeses, pCdsAgr);
    rechazarMesesAjenos(QryAgrRepor, columnas, meses);

    QryAgrRepor.First();
    if (agrupamiento->Clave)
        pivotarPorClave(QryAgrRepor, *agrupamiento->Clave, columnas, meses, pCdsAgr,
                        bombearMensajes);
    else
        pivotarPorEmpleado(QryAgrRepor, QryNmEntid, columnas, meses, empresa, pCdsAgr,
                           bombearMensajes);
}

// Collects the module's dates, the date format and the form's current choices into one structure,
// and leaves it to the Plantillas function to resolve VarName. The structure is rebuilt on each
// call, so a change made in the form is seen by the next variable.
void TDtmNmVosel::frxRptAgrCcosGetValue(const QString& VarName, rtl::Variant& Value) {
    Plantillas::TValoresPlantilla valores;
    valores.gDtFecInic = gDtFecInic;
    valores.gDtFecFina = gDtFecFina;
    valores.ShortDateFormat = rtl::formatSettings().shortDateFormat;
    valores.gBoIncCarg = UNmVosel::gBoIncCarg;
    // The form may not exist. The grouping is then -1, which matches none of the groupings, and
    // the remaining form values keep their defaults.
    if (const UNmVosel::TFrmNmVosel* form = UNmVosel::FrmNmVosel) {
        valores.RdgAgrupamiento = form->RdgAgrupamiento->ItemIndex();
        valores.CmbOrigen = form->CmbOrigen->currentText();
        valores.CodUsua = form->CodUsua();
        valores.NomProg = form->NomProg();
        valores.gStDirFirm = form->gStDirFirm;
    } else {
        valores.RdgAgrupamiento = -1;
    }
    Plantillas::frxRptAgrCcosGetValue(VarName, Value, valores);
}

} // namespace DNmVosel
