#pragma once
// TQADBQbe: query by example on a remote data set. The user gives conditions
// on the data set's fields (by their labels); running them writes each
// condition, with bound parameters of its own, and the company condition into
// the data set's command text before its ORDER BY, raises OnSetupParametros
// and opens the data set. What the user types only ever travels as parameter
// values: columns come from the data set's own SELECT list, operators from a
// fixed set.

#include "data/FieldType.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace data {
class SClientDataSet;
}

namespace Upararep {

enum class TOperadorQbe : std::uint8_t {
    Igual,      // =
    Diferente,  // <>
    Menor,      // <
    Mayor,      // >
    Entre,      // BETWEEN Valor AND ValorHasta, both included
    EmpiezaPor, // text fields only: LIKE 'Valor%'
    Contiene,   // text fields only: LIKE '%Valor%'
};

/// One condition on one field. Values are texts as the user types them,
/// read by the field's type: whole numbers, numbers with the locale's decimal
/// separator (or a point), dates in the locale's short date format
/// (optionally with a time), text as it stands (%, _ and ! match themselves).
struct TCondicionQbe {
    QString Campo; ///< field name, letter case ignored
    TOperadorQbe Operador = TOperadorQbe::Igual;
    QString Valor;
    QString ValorHasta; ///< Entre only
};

/// A field the user may put a condition on.
struct TCampoQbe {
    QString Nombre;   ///< field name
    QString Etiqueta; ///< display label
    QString Columna;  ///< the column as the SELECT list writes it ("B.NOM_CONC")
    data::FieldType Tipo = data::FieldType::Unknown;
};

class TQADBQbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString CodigoEmpresa READ CodigoEmpresa WRITE SetCodigoEmpresa)
    /// The command text of the data set bound, as the last run left it.
    Q_PROPERTY(QString TextoConsulta READ TextoConsulta)

public:
    explicit TQADBQbe(QObject* parent = nullptr);

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    /// The data set filtered and opened; not owned. Its command text at this
    /// call becomes the base text every run starts from, so conditions never
    /// pile up; bind again after changing the text.
    void SetDataset(data::SClientDataSet* dataSet);
    data::SClientDataSet* Dataset() const { return dataSet_; }
    /// The command text as bound by SetDataset.
    const QString& TextoBase() const { return textoBase_; }
    /// The data set's command text now; empty without a data set.
    QString TextoConsulta() const;

    /// Starts afresh on the data set bound: forgets the conditions of earlier
    /// runs. `pBoAuditoria` (the user is audited) is kept for the owner to
    /// read; it changes nothing the component does.
    void Inicializar(bool pBoAuditoria);
    bool Auditoria() const { return auditoria_; }

    /// Decimal company code; when not empty every run adds the condition that
    /// the company field equals it (bound as a parameter). A text that is no
    /// whole number refuses the run.
    const QString& CodigoEmpresa() const { return codigoEmpresa_; }
    void SetCodigoEmpresa(const QString& code) { codigoEmpresa_ = code; }
    /// The company field's name; "COD_EMPR" unless changed.
    const QString& CampoEmpresa() const { return campoEmpresa_; }
    void SetCampoEmpresa(const QString& field) { campoEmpresa_ = field; }

    /// The condition that selects no row ("And 1=0"), used when the component
    /// must open the data set's statement only to learn its columns: a data
    /// set without persistent fields, before it was ever opened.
    void Qquery(const QString& pStCondicion) { condicionSinFilas_ = pStCondicion; }
    const QString& CondicionSinFilas() const { return condicionSinFilas_; }

    /// Fields left out of the dialog, letter case ignored.
    QStringList& ExcluirCampos() { return excluirCampos_; }
    const QStringList& ExcluirCampos() const { return excluirCampos_; }

    /// Raised after the conditions are written and before the open; an
    /// exception it raises leaves the data set closed and goes on.
    std::function<void()> OnSetupParametros;

    /// The visible, stored fields of the data set less ExcluirCampos, in the
    /// data set's order. Throws when no data set is bound.
    std::vector<TCampoQbe> CamposConsultables();

    /// Shows the dialog over `parent`; when the user accepts, runs its
    /// conditions (Ejecutar). Throws what Ejecutar throws.
    void Execute(QWidget* parent);
    /// Runs the conditions: closes the data set, writes the base text with
    /// the conditions, raises OnSetupParametros, opens. On any failure (a
    /// value that does not read, a field that cannot be queried, the handler,
    /// the server) the data set stays closed with the command text and
    /// parameters it had before, and the exception goes on.
    void Ejecutar(const std::vector<TCondicionQbe>& condiciones);
    /// The conditions of the last successful run (empty after Inicializar).
    const std::vector<TCondicionQbe>& Condiciones() const { return condiciones_; }

    /// For programs that drive the window from outside: runs "FIELD=VALUE"
    /// equality conditions; returns "" when the data set opened, else the
    /// message the user would have seen.
    Q_INVOKABLE QString EjecutarFiltro(const QStringList& pares);

private:
    data::SClientDataSet& dataset() const;

    int tag_ = 0;
    data::SClientDataSet* dataSet_ = nullptr;
    QString textoBase_;
    bool auditoria_ = false;
    QString codigoEmpresa_;
    QString campoEmpresa_ = QStringLiteral("COD_EMPR");
    QString condicionSinFilas_;
    QStringList excluirCampos_;
    std::vector<TCondicionQbe> condiciones_;
};

} // namespace Upararep
