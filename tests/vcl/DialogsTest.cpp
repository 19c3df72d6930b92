// The open-file dialog: its filter as the framework writes it, read as Qt's
// file dialog reads it, and the answer tests give in place of a user.
#include "vcl/Dialogs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(OpenDialog, FilterPairsBecomeTheFileDialogsNameFilters) {
    struct Case {
        QString filter;
        QStringList expected;
    };
    const Case cases[] = {
        {u"Archivos Rtf|*.rtf|Archivos texto|*.txt"_s,
         {u"Archivos Rtf (*.rtf)"_s, u"Archivos texto (*.txt)"_s}},
        {u"Documentos|*.rtf; *.txt"_s, {u"Documentos (*.rtf *.txt)"_s}},
        {u"Sin patrón"_s, {}}, // a description without patterns offers nothing
        {QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        vcl::TOpenDialog d;
        d.SetFilter(c.filter);
        EXPECT_EQ(d.NameFilters(), c.expected);
    }
}

TEST(OpenDialog, AnAnswerStandsInForTheUser) {
    vcl::TOpenDialog d;
    d.SetFileName(u"/antes.txt"_s);
    auto previous = vcl::TOpenDialog::SetAnswer([](vcl::TOpenDialog&) { return false; });
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FileName(), u"/antes.txt"_s) << "a cancel keeps the file name";
    vcl::TOpenDialog::SetAnswer([](vcl::TOpenDialog& dialog) {
        EXPECT_EQ(dialog.FilterIndex(), 1);
        dialog.SetFileName(u"/firmas/gerencia.rtf"_s);
        return true;
    });
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName(), u"/firmas/gerencia.rtf"_s);
    vcl::TOpenDialog::SetAnswer(std::move(previous));
}
