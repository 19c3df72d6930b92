#include "vcl/Controls.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TEST(TRadioGroup, ClickComesForEveryChangeOfTheIndexByUserOrProgram) {
    vcl::TRadioGroup group;
    group.SetItems({u"Estándar"_s, u"Centro de Costos"_s, u"Cargo"_s});
    EXPECT_EQ(group.ItemIndex(), -1) << "new items select nothing";
    std::vector<int> clicks;
    QObject::connect(&group, &vcl::TRadioGroup::OnClick,
                     [&] { clicks.push_back(group.ItemIndex()); });

    group.SetItemIndex(2);             // the program
    group.Button(0)->click();          // the user
    group.SetItemIndex(0);             // the same index again: no click
    group.Button(0)->click();          // the user on the item already chosen: no click
    group.setProperty("ItemIndex", 1); // as a driving program does
    group.SetItemIndex(7);             // outside the items: none selected
    EXPECT_EQ(clicks, (std::vector<int>{2, 0, 1, -1}));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(group.Button(i)->isChecked()) << i;
}

TEST(TRadioGroup, ItemsFillTheColumnsOneAfterTheOther) {
    // Five items in three columns: two per column, the last column one.
    vcl::TRadioGroup group;
    group.SetColumns(3);
    group.SetItems({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s});
    group.resize(641, 49);
    group.show();
    const auto column = [&](int i) {
        return group.Button(i)->x();
    };
    const auto row = [&](int i) {
        return group.Button(i)->y();
    };
    EXPECT_EQ(column(0), column(1));
    EXPECT_LT(row(0), row(1));
    EXPECT_LT(column(1), column(2));
    EXPECT_EQ(row(0), row(2));
    EXPECT_LT(column(3), column(4));
    EXPECT_EQ(row(2), row(4));
}

TEST(Tag, ReadsTheDeclaredOrDynamicProperty) {
    QLineEdit edit;
    EXPECT_EQ(vcl::Tag(&edit), 0);
    vcl::SetTag(&edit, 2);
    EXPECT_EQ(vcl::Tag(&edit), 2);
    EXPECT_EQ(vcl::Tag(nullptr), 0);
}
