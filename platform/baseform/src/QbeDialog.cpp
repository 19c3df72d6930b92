/*
 * Builds a modal form with one line per queryable field, holding an operator list and two value
 * edits, and turns the filled lines into conditions. The operator's item data drives everything:
 * -1 marks a field without a condition, other numbers are TOperadorQbe values. Values leave here
 * as typed text, without a check of their form. SetCondiciones and Condiciones are inverse steps,
 * so a caller can show earlier conditions again and read the edited ones after the dialog is
 * accepted.
 */
#include "baseform/QbeDialog.h"

#include "rtl/FormatSettings.h"
#include "vcl/Events.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Upararep {

namespace {

struct OperatorItem {
    const char16_t* caption;
    TOperadorQbe op;
    // Offered only for text fields.
    bool textOnly;
};

const OperatorItem kOperators[] = {
    {u"igual a", TOperadorQbe::Igual, false},    {u"diferente de", TOperadorQbe::Diferente, false},
    {u"menor que", TOperadorQbe::Menor, false},  {u"mayor que", TOperadorQbe::Mayor, false},
    {u"entre", TOperadorQbe::Entre, false},      {u"empieza por", TOperadorQbe::EmpiezaPor, true},
    {u"contiene", TOperadorQbe::Contiene, true},
};

// A hint of the form expected: the short date format for dates, a word for numbers, nothing for
// text.
QString placeholderOf(const TCampoQbe& field) {
    if (data::isDateTimeType(field.Tipo))
        return rtl::formatSettings().shortDateFormat.toLower();
    if (data::isIntegerType(field.Tipo) || data::isFloatType(field.Tipo))
        return QStringLiteral("número");
    return {};
}

} // namespace

TQbeDialogo::TQbeDialogo(std::vector<TCampoQbe> campos, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Consulta"));
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* grid = new QGridLayout(body);
    grid->addWidget(new QLabel(QStringLiteral("Campo"), body), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Condición"), body), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Valor"), body), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Hasta"), body), 0, 3);

    rows_.reserve(campos.size());
    for (TCampoQbe& field : campos) {
        const int line = int(rows_.size()) + 1;
        Row row{std::move(field), new QComboBox(body), new QLineEdit(body), new QLineEdit(body)};
        row.op->addItem(QString(), -1);
        for (const OperatorItem& item : kOperators) {
            if (!item.textOnly || data::isTextType(row.field.Tipo))
                row.op->addItem(QString::fromUtf16(item.caption), int(item.op));
        }
        row.value->setPlaceholderText(placeholderOf(row.field));
        row.to->setPlaceholderText(placeholderOf(row.field));
        row.to->setEnabled(false);
        grid->addWidget(new QLabel(row.field.Etiqueta, body), line, 0);
        grid->addWidget(row.op, line, 1);
        grid->addWidget(row.value, line, 2);
        grid->addWidget(row.to, line, 3);
        rows_.push_back(row);
        const std::size_t at = rows_.size() - 1;
        // Bound after the items are added and the row is stored: the first addItem already changes
        // the current index, and the handler needs rows_[at] to exist. The index is captured
        // because the local row is gone when the event comes.
        vcl::bindEvent(row.op, &QComboBox::currentIndexChanged, this,
                       [this, at] { operatorChanged(rows_[at]); });
    }
    // The empty line below the last field takes the spare height and keeps the fields together at
    // the top.
    grid->setRowStretch(int(rows_.size()) + 1, 1);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QPushButton* clear = buttons->addButton(QStringLiteral("Limpiar"), QDialogButtonBox::ResetRole);
    vcl::bindEvent(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    vcl::bindEvent(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    vcl::bindEvent(clear, &QPushButton::clicked, this, &TQbeDialogo::Limpiar);
    outer->addWidget(buttons);
    resize(640, 480);
}

// Only "entre" has an upper bound, so the second edit is enabled for it alone. Choosing the empty
// operator also wipes both texts.
void TQbeDialogo::operatorChanged(const Row& row) {
    const int op = row.op->currentData().toInt();
    row.to->setEnabled(op == int(TOperadorQbe::Entre));
    if (op < 0) {
        row.value->clear();
        row.to->clear();
    }
}

std::vector<TCondicionQbe> TQbeDialogo::Condiciones() const {
    std::vector<TCondicionQbe> conditions;
    for (const Row& row : rows_) {
        const int op = row.op->currentData().toInt();
        if (op < 0)
            continue;
        const auto oper = TOperadorQbe(op);
        // The upper bound is passed on for "entre" only; text left in the disabled edit after a
        // change of operator is ignored. An empty value still makes a condition.
        conditions.push_back({row.field.Nombre, oper, row.value->text(),
                              oper == TOperadorQbe::Entre ? row.to->text() : QString()});
    }
    return conditions;
}

// Conditions on fields the dialog lacks, or with an operator the field's type does not offer, are
// skipped. Each field has one line, so of two conditions on the same field the later one stays.
void TQbeDialogo::SetCondiciones(const std::vector<TCondicionQbe>& condiciones) {
    Limpiar();
    for (const TCondicionQbe& c : condiciones) {
        for (const Row& row : rows_) {
            if (row.field.Nombre.compare(c.Campo, Qt::CaseInsensitive) != 0)
                continue;
            const int at = row.op->findData(int(c.Operador));
            if (at < 0)
                continue;
            row.op->setCurrentIndex(at);
            row.value->setText(c.Valor);
            row.to->setText(c.ValorHasta);
        }
    }
}

void TQbeDialogo::Limpiar() {
    // Moving a list back to its empty entry triggers operatorChanged, which clears that line's
    // texts.
    for (const Row& row : rows_)
        row.op->setCurrentIndex(0);
}

} // namespace Upararep
