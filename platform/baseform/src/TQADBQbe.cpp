/*
 * Turns query-by-example conditions into SQL text plus bound parameters, and opens the bound data
 * set with them. Execute and EjecutarFiltro are two ways into Ejecutar: one collects the
 * conditions in a dialog, the other splits them out of strings. Ejecutar gets the queryable fields
 * from CamposConsultables, then conditionText builds one expression per condition while queuing
 * its values as Bound entries. The values are assigned once the new command text is in place.
 * SetDataset has to come first, because each run is built from the text it captured.
 */
#include "baseform/TQADBQbe.h"

#include "QbeSql.h"
#include "baseform/QbeDialog.h"
#include "data/SClientDataSet.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"
#include "rtl/MessageValue.h"

namespace Upararep {

namespace {

using data::FieldType;

// Types the user can put a condition on. Unknown is refused here because readValue would otherwise
// take it for text.
bool consultable(FieldType type) {
    return type != FieldType::Blob && type != FieldType::Boolean && type != FieldType::Unknown;
}

// Covers the operators that fit "column operator value". The other three give an empty string,
// since conditionText writes their SQL itself.
QString operatorText(TOperadorQbe op) {
    switch (op) {
    case TOperadorQbe::Igual:
        return QStringLiteral("=");
    case TOperadorQbe::Diferente:
        return QStringLiteral("<>");
    case TOperadorQbe::Menor:
        return QStringLiteral("<");
    case TOperadorQbe::Mayor:
        return QStringLiteral(">");
    case TOperadorQbe::Entre:
    case TOperadorQbe::EmpiezaPor:
    case TOperadorQbe::Contiene:
        break;
    }
    return {};
}

// Names of the component's parameters that the command text does not use
// yet: QBE_EMPR for the company, QBE_P1, QBE_P2, ... for the conditions.
class ParamNames {
public:
    // Keeps a reference, so `taken` must outlive this object.
    explicit ParamNames(const data::TParams& taken)
        : taken_(taken) {}
    QString company() const {
        QString name = QStringLiteral("QBE_EMPR");
        for (int n = 1; taken_.IndexOf(name) >= 0; ++n)
            name = QStringLiteral("QBE_EMPR%1").arg(n);
        return name;
    }
    // The counter moves on past taken names and is not reset: with QBE_P1 already in the base
    // text, the first two calls give QBE_P2 and QBE_P3.
    QString next() {
        for (;;) {
            const QString name = QStringLiteral("QBE_P%1").arg(++counter_);
            if (taken_.IndexOf(name) < 0)
                return name;
        }
    }

private:
    const data::TParams& taken_;
    int counter_ = 0;
};

// A bound value of a condition, ready for its parameter.
struct Bound {
    QString name;
    FieldType type;
    rtl::Variant value;
};

// Reads the typed text by the field's type or throws a message for the user. Blanks around numbers
// and dates are dropped; an empty text does not read as a number.
rtl::Variant readValue(const TCampoQbe& field, const QString& text) {
    const QString t = text.trimmed();
    const FieldType type = field.Tipo;
    if (data::isIntegerType(type)) {
        bool ok = false;
        const qlonglong v = t.startsWith(u'+') ? t.mid(1).toLongLong(&ok) : t.toLongLong(&ok);
        if (!ok)
            throw rtl::Exception(
                QStringLiteral("El valor \"%1\" no es un número entero válido para el campo %2")
                    .arg(rtl::MessageValue(text), field.Etiqueta));
        // Values that fit an int stay int and larger ones become Int64: 2147483647 is an int,
        // 3000000000 is not. paramType relies on this to choose Integer or LargeInt.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return rtl::Variant(int(v));
        return rtl::Variant(std::int64_t(v));
    }
    if (data::isFloatType(type)) {
        QString c = t;
        // With a comma as separator, "1,5" and "1.5" both read as 1.5. Thousands separators are
        // not accepted: "1.234,5" becomes "1.234.5" and is refused.
        c.replace(rtl::formatSettings().decimalSeparator, u'.');
        bool ok = false;
        const double v = c.toDouble(&ok);
        if (!ok)
            throw rtl::Exception(QStringLiteral("El valor \"%1\" no es un número válido para el "
                                                "campo %2")
                                     .arg(rtl::MessageValue(text), field.Etiqueta));
        return rtl::Variant(v);
    }
    if (data::isDateTimeType(type)) {
        rtl::TDateTime v;
        if (!rtl::TryStrToDateTime(t, v))
            throw rtl::Exception(
                QStringLiteral("El valor \"%1\" no es una fecha válida para el campo %2")
                    .arg(rtl::MessageValue(text), field.Etiqueta));
        return rtl::Variant(v);
    }
    // The untrimmed text, since blanks can be part of what a text field holds.
    return rtl::Variant(text);
}

FieldType paramType(const TCampoQbe& field, const rtl::Variant& value) {
    if (data::isIntegerType(field.Tipo))
        return value.type() == rtl::VarType::Int64 ? FieldType::LargeInt : FieldType::Integer;
    if (data::isFloatType(field.Tipo))
        return FieldType::Float;
    if (data::isDateTimeType(field.Tipo))
        return FieldType::DateTime;
    return FieldType::String;
}

// Accepts just the fields CamposConsultables offered, so an excluded field is refused for
// conditions from EjecutarFiltro too. The reference points into `fields`, which must stay alive
// while it is used.
const TCampoQbe& fieldOf(const std::vector<TCampoQbe>& fields, const QString& name) {
    for (const TCampoQbe& f : fields) {
        if (f.Nombre.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return f;
    }
    throw rtl::Exception(
        QStringLiteral("El campo \"%1\" no se puede consultar").arg(rtl::MessageValue(name)));
}

// The text of one condition, and its values in `bound`.
QString conditionText(const TCampoQbe& field, const TCondicionQbe& c, ParamNames& names,
                      std::vector<Bound>& bound) {
    // Queues the value under a fresh name and returns the placeholder for the SQL, such as
    // ":QBE_P1".
    const auto bind = [&](const rtl::Variant& value) {
        const QString name = names.next();
        bound.push_back({name, paramType(field, value), value});
        return u':' + name;
    };
    switch (c.Operador) {
    case TOperadorQbe::Igual:
    case TOperadorQbe::Diferente:
    case TOperadorQbe::Menor:
    case TOperadorQbe::Mayor:
        return QStringLiteral("(%1 %2 %3)")
            .arg(field.Columna, operatorText(c.Operador), bind(readValue(field, c.Valor)));
    case TOperadorQbe::Entre: {
        // Bound in separate statements so that the lower limit gets the lower number; argument
        // evaluation order would not guarantee it. A lower limit above the upper one selects no
        // rows.
        const QString from = bind(readValue(field, c.Valor));
        const QString to = bind(readValue(field, c.ValorHasta));
        return QStringLiteral("(%1 BETWEEN %2 AND %3)").arg(field.Columna, from, to);
    }
    case TOperadorQbe::EmpiezaPor:
    case TOperadorQbe::Contiene: {
        if (!data::isTextType(field.Tipo))
            throw rtl::Exception(QStringLiteral("Las condiciones \"empieza por\" y \"contiene\" "
                                                "solo se aplican a campos de texto: %1")
                                     .arg(field.Etiqueta));
        // Only the value is escaped, not the wildcards added around it: Contiene with "50%" gives
        // "%50!%%".
        const QString pattern = c.Operador == TOperadorQbe::Contiene
                                    ? u'%' + qbe::escaparLike(c.Valor) + u'%'
                                    : qbe::escaparLike(c.Valor) + u'%';
        return QStringLiteral("(%1 LIKE %2 ESCAPE '!')").arg(field.Columna, bind(pattern));
    }
    }
    return {};
}

void assign(data::TParam& p, const Bound& b) {
    p.SetKind(data::ParamType::Input);
    p.SetDataType(b.type);
    p.SetValue(b.value);
}

// What TParams::ParseSQL makes of the names of a text; the base text's
// parameters for ParamNames.
data::TParams paramsOf(const QString& text) {
    data::TParams params;
    params.ParseSQL(text);
    return params;
}

} // namespace

TQADBQbe::TQADBQbe(QObject* parent)
    : QObject(parent) {}

// The conditions of earlier runs stay until Inicializar. Binding again after a run makes the text
// with that run's conditions the new base.
void TQADBQbe::SetDataset(data::SClientDataSet* dataSet) {
    dataSet_ = dataSet;
    textoBase_ = dataSet ? dataSet->CommandText() : QString();
}

QString TQADBQbe::TextoConsulta() const {
    return dataSet_ ? dataSet_->CommandText() : QString();
}

void TQADBQbe::Inicializar(bool pBoAuditoria) {
    auditoria_ = pBoAuditoria;
    condiciones_.clear();
}

data::SClientDataSet& TQADBQbe::dataset() const {
    if (!dataSet_)
        throw rtl::Exception(QStringLiteral("No hay una consulta asignada a la búsqueda"));
    return *dataSet_;
}

std::vector<TCampoQbe> TQADBQbe::CamposConsultables() {
    data::SClientDataSet& ds = dataset();
    const QHash<QString, QString> columns = qbe::columnasDelSelect(textoBase_);
    // A column missing from the SELECT list map, as under a star, is addressed by its plain name.
    const auto column = [&columns](const QString& name) {
        return columns.value(name.toUpper(), name);
    };
    const auto excluded = [this](const QString& name) {
        return excluirCampos_.contains(name, Qt::CaseInsensitive);
    };

    std::vector<TCampoQbe> fields;
    if (ds.FieldCount() > 0) {
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const data::TField& f = ds.Fields()[i];
            // Calculated fields are left out because the server has no column to compare.
            if (f.Visible() && !f.Calculated() && consultable(f.DataType()) &&
                !excluded(f.FieldName()))
                fields.push_back(
                    {f.FieldName(), f.DisplayLabel(), column(f.FieldName()), f.DataType()});
        }
        return fields;
    }

    // No fields to go by: the statement itself, run with the condition that
    // selects no row, says which columns it gives.
    QString none = condicionSinFilas_.trimmed();
    // insertarCondiciones adds its own AND, so a leading one is cut: "And 1=0" becomes "1=0" and
    // is inserted as "(1=0)".
    if (none.startsWith(QLatin1StringView("AND "), Qt::CaseInsensitive))
        none = none.mid(4).trimmed();
    // A separate data set does the probing, so the bound one keeps its text, parameters and state.
    data::SClientDataSet probe(ds.Name());
    probe.SetRemoteServer(ds.RemoteServer());
    probe.SetProviderName(ds.ProviderName());
    probe.Params() = ds.Params(); // the text below keeps the values of the names it holds
    probe.SetCommandText(
        none.isEmpty() ? textoBase_ : qbe::insertarCondiciones(textoBase_, {u'(' + none + u')'}));
    probe.Open();
    for (int i = 0; i < probe.FieldDefs().Count(); ++i) {
        const data::TFieldDef& def = probe.FieldDefs()[i];
        if (consultable(def.DataType) && !excluded(def.Name))
            fields.push_back({def.Name, def.Name, column(def.Name), def.DataType});
    }
    return fields;
}

void TQADBQbe::Ejecutar(const std::vector<TCondicionQbe>& condiciones) {
    data::SClientDataSet& ds = dataset();
    // Copies taken before anything changes, for the catch block to put back. A missing data set
    // throws above, outside the try.
    const QString previousText = ds.CommandText();
    const data::TParams previousParams = ds.Params();
    try {
        // Before the close: a data set without persistent fields loses its
        // fields there.
        const std::vector<TCampoQbe> fields = CamposConsultables();
        ds.Close();
        // Parsed from the base text rather than taken from the data set, whose parameters may
        // still include those of the last run. Numbering therefore starts again at each run.
        const data::TParams baseParams = paramsOf(textoBase_);
        ParamNames names(baseParams);
        std::vector<Bound> bound;
        QStringList texts;

        // A blank code adds no company condition. Otherwise it is bound as a number, so " 0012 "
        // compares as 12.
        const QString company = codigoEmpresa_.trimmed();
        if (!company.isEmpty()) {
            bool ok = false;
            const int code = company.toInt(&ok);
            if (!ok)
                throw rtl::Exception(QStringLiteral("El código de empresa \"%1\" no es válido")
                                         .arg(rtl::MessageValue(codigoEmpresa_)));
            // Looked up directly and not through fieldOf, so the company condition works even when
            // its field is hidden or excluded from the dialog.
            const QString column =
                qbe::columnasDelSelect(textoBase_).value(campoEmpresa_.toUpper(), campoEmpresa_);
            const QString name = names.company();
            bound.push_back({name, FieldType::Integer, rtl::Variant(code)});
            texts.append(QStringLiteral("(%1 = :%2)").arg(column, name));
        }
        for (const TCondicionQbe& c : condiciones)
            texts.append(conditionText(fieldOf(fields, c.Campo), c, names, bound));

        // The text goes first, because its placeholders are what give the data set the parameters
        // that ParamByName looks up next.
        ds.SetCommandText(qbe::insertarCondiciones(textoBase_, texts));
        for (const Bound& b : bound)
            assign(ds.ParamByName(b.name), b);
        // Runs with the condition parameters already set, so the handler can still fill in the
        // base text's own parameters before the open.
        if (OnSetupParametros)
            OnSetupParametros();
        ds.Open();
    } catch (...) {
        // Also reached when the fields cannot be determined or a value does not read. The
        // parameters are restored after the text, so that the saved values are the ones that
        // remain.
        ds.Close();
        ds.SetCommandText(previousText);
        ds.Params() = previousParams;
        throw;
    }
    // Reached only after a successful open; a failed run leaves the earlier conditions for the
    // dialog to show.
    condiciones_ = condiciones;
}

// Starts the dialog from the last successful conditions. Cancelling leaves the data set as it was.
void TQADBQbe::Execute(QWidget* parent) {
    TQbeDialogo dialog(CamposConsultables(), parent);
    dialog.SetCondiciones(condiciones_);
    if (dialog.exec() == QDialog::Accepted)
        Ejecutar(dialog.Condiciones());
}

QString TQADBQbe::EjecutarFiltro(const QStringList& pares) {
    try {
        std::vector<TCondicionQbe> conditions;
        for (const QString& pair : pares) {
            // Splits at the first "=", so "NOM=A=B" asks for the value "A=B". A missing "=" or
            // nothing before it is refused. The value keeps its blanks, which count for text
            // fields.
            const qsizetype eq = pair.indexOf(u'=');
            if (eq <= 0)
                throw rtl::Exception(
                    QStringLiteral("La condición \"%1\" no tiene la forma CAMPO=VALOR")
                        .arg(rtl::MessageValue(pair)));
            conditions.push_back(
                {pair.left(eq).trimmed(), TOperadorQbe::Igual, pair.mid(eq + 1), QString()});
        }
        // An empty list still runs, with the company condition alone if a code is set.
        Ejecutar(conditions);
        return {};
    } catch (const rtl::Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace Upararep
