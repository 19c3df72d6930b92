/*
 * Tests a dialog that builds query conditions, with one row per field holding an operator, a value
 * and a second value for ranges. The tests set the widgets directly and read the result through
 * Condiciones. The conditions read are then loaded into a second dialog to check that they survive
 * the trip and can be cleared.
 */
#include "baseform/QbeDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using data::FieldType;
using Upararep::TOperadorQbe;

namespace {

// One number, one text and one date field, in the row order that the index arguments below refer
// to.
std::vector<Upararep::TCampoQbe> fields() {
    return {{u"COD_CONC"_s, u"Concepto"_s, u"A.COD_CONC"_s, FieldType::SmallInt},
            {u"NRO_CONT"_s, u"Nro. Contrato"_s, u"A.NRO_CONT"_s, FieldType::FixedChar},
            {u"FEC_ACUM"_s, u"Fecha Acumula"_s, u"A.FEC_ACUM"_s, FieldType::DateTime}};
}

QStringList captions(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

TEST(QbeDialog, ARowPerFieldByLabelWithTheOperatorsItsTypeAllows) {
    Upararep::TQbeDialogo dialog(fields());
    QStringList labels;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    // Tested with contains, so other labels in the dialog do not matter.
    EXPECT_TRUE(labels.contains(u"Concepto"_s) && labels.contains(u"Nro. Contrato"_s) &&
                labels.contains(u"Fecha Acumula"_s));
    // The blank first entry means that the field has no condition.
    const QStringList all{QString(),      u"igual a"_s,   u"diferente de"_s,
                          u"menor que"_s, u"mayor que"_s, u"entre"_s};
    EXPECT_EQ(captions(dialog.Operador(0)), all) << "no patterns on a number";
    EXPECT_EQ(captions(dialog.Operador(1)), all + QStringList({u"empieza por"_s, u"contiene"_s}));
    EXPECT_FALSE(dialog.Valor(2)->placeholderText().isEmpty()) << "dates say their format";
    EXPECT_FALSE(dialog.ValorHasta(0)->isEnabled());
}

TEST(QbeDialog, ReadsTheRowsWithAnOperatorAndShowsEarlierConditions) {
    Upararep::TQbeDialogo dialog(fields());
    // Chosen by the operator stored as item data, not by position, since the list depends on the
    // field's type. Picking Entre must also enable the second value.
    dialog.Operador(0)->setCurrentIndex(dialog.Operador(0)->findData(int(TOperadorQbe::Entre)));
    EXPECT_TRUE(dialog.ValorHasta(0)->isEnabled());
    dialog.Valor(0)->setText(u"1"_s);
    dialog.ValorHasta(0)->setText(u"5"_s);
    dialog.Operador(1)->setCurrentIndex(dialog.Operador(1)->findData(int(TOperadorQbe::Contiene)));
    dialog.Valor(1)->setText(u"D'ON"_s);
    // This row keeps its blank operator, so its text must not become a condition: three rows hold
    // text and two are read.
    dialog.Valor(2)->setText(u"typed without operator"_s);

    const auto read = dialog.Condiciones();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Campo, u"COD_CONC"_s);
    EXPECT_EQ(read[0].Operador, TOperadorQbe::Entre);
    // Joining the two texts checks both ends of the range at once: "1" and "5" give "15".
    EXPECT_EQ(read[0].Valor + read[0].ValorHasta, u"15"_s);
    EXPECT_EQ(read[1].Operador, TOperadorQbe::Contiene);
    EXPECT_EQ(read[1].Valor, u"D'ON"_s);

    Upararep::TQbeDialogo again(fields());
    again.SetCondiciones(read);
    EXPECT_EQ(again.Operador(0)->currentData().toInt(), int(TOperadorQbe::Entre));
    EXPECT_EQ(again.ValorHasta(0)->text(), u"5"_s);
    EXPECT_EQ(again.Valor(1)->text(), u"D'ON"_s);
    // Clearing must empty the value texts as well as the operators; a blank operator alone would
    // already leave no conditions.
    again.Limpiar();
    EXPECT_TRUE(again.Condiciones().empty());
    EXPECT_TRUE(again.Valor(1)->text().isEmpty());
}
