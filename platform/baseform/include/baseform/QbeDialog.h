#pragma once
// The dialog of TQADBQbe: one row per field that can be queried, with its
// label, an operator (none, equal, different, less, greater, between, and
// for text fields begins with and contains) and the values.

#include "baseform/TQADBQbe.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;

namespace Upararep {

class TQbeDialogo : public QDialog {
    Q_OBJECT

public:
    TQbeDialogo(std::vector<TCampoQbe> campos, QWidget* parent = nullptr);

    /// The rows with an operator, in the order of the fields.
    std::vector<TCondicionQbe> Condiciones() const;
    /// Shows these conditions (one per field; the last wins), the other rows
    /// without operator.
    void SetCondiciones(const std::vector<TCondicionQbe>& condiciones);
    /// Every row without operator and values.
    void Limpiar();

    /// The controls of the row of field `index` (tests and programs that fill
    /// the dialog).
    QComboBox* Operador(int index) const { return rows_[std::size_t(index)].op; }
    QLineEdit* Valor(int index) const { return rows_[std::size_t(index)].value; }
    QLineEdit* ValorHasta(int index) const { return rows_[std::size_t(index)].to; }

private:
    struct Row {
        TCampoQbe field;
        QComboBox* op;
        QLineEdit* value;
        QLineEdit* to;
    };
    void operatorChanged(const Row& row);

    std::vector<Row> rows_;
};

} // namespace Upararep
