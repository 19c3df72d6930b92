// The parameter window's creation, date, grouping and option rules.
#include "PermissionsApply.h"
#include "ReportFixture.h"
#include "baseform/TQNotas.h"
#include "baseform/TQaFecha.h"
#include "baseform/TQueltaDBgrid.h"
#include "shared/UGnLibre.h"
#include "vcl/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace UNmVosel;
using DNmVosel::gDtFecFina;
using DNmVosel::gDtFecInic;

namespace {

// Adds nothing to ReportFixture. GoogleTest ties a suite name to one fixture class, so the
// subclass gives these tests a suite of their own.
class FormTest : public ReportFixture {};

} // namespace

TEST_F(FormTest, CreationShowsTheCurrentMonthOnTheStandardQuery) {
    // The expected dates come from the clock rather than from constants, so the checks hold
    // whatever month the test runs in.
    const rtl::TDateTime first = UGnLibre::PrimerDiaMes(rtl::Date());
    const rtl::TDateTime last = UGnLibre::UltimoDiaMes(rtl::Date());
    EXPECT_EQ(form->EdtFecInic->text(), rtl::DateToStr(first));
    EXPECT_EQ(form->EdtFecFina->text(), rtl::DateToStr(last));
    EXPECT_EQ(form->QaFecha1->Fecha(), form->EdtFecInic->text()) << "the pickers follow";
    EXPECT_EQ(form->QaFecha2->Fecha(), form->EdtFecFina->text());
    EXPECT_EQ(gDtFecInic, first);
    EXPECT_EQ(gDtFecFina, last);
    EXPECT_EQ(DNmVosel::gStTablaAcum, u"nm_preno"_s);
    EXPECT_EQ(form->CmbOrigen->currentText(), u"Prenómina"_s);
    EXPECT_EQ(form->RdgAgrupamiento->ItemIndex(), 0);
    // Addresses are compared, not contents: the grid's source and the query-by-example control
    // must point at the very same data set, or a filter would act on rows other than those shown.
    EXPECT_EQ(form->DtsFrm.DataSet(), &dm->QryPreno);
    EXPECT_EQ(form->DBQbe1->Dataset(), &dm->QryPreno);
    EXPECT_EQ(form->DBQbe1->TextoBase(), dm->QryPreno.CommandText());
    EXPECT_EQ(form->DBQbe1->CodigoEmpresa(), u"1"_s);
    EXPECT_EQ(form->DBQbe1->CondicionSinFilas(), u"And 1=0"_s);
    EXPECT_FALSE(dm->QryPreno.Active()) << "nothing is queried before the user asks";
    EXPECT_FALSE(gBoIncCarg);
    EXPECT_EQ(Upararep::gStNombProg, u"QNmVOsEL"_s);
    EXPECT_EQ(form->NomProg(), u"QNmVOsEL"_s);
    EXPECT_EQ(vcl::Application().Tag(), 1) << "the first company";
    EXPECT_EQ(form->windowTitle(),
              u"GESTION ADMON. REC. HUMANOS - Nómina - Reporte Acumulado Mes Concepto"_s);
    EXPECT_EQ(form->size(), QSize(842, 520));
    EXPECT_EQ(form->ScBFrm->size(), QSize(828, 421));
    EXPECT_EQ(form->DBGFrm->geometry(), QRect(8, 145, 812, 198)) << "the scroll box less 16";
    // The label still reads its own component name, so creation writes no other text into it.
    EXPECT_EQ(form->LblNroRegi->text(), u"LblNroRegi"_s);
    EXPECT_EQ(form->ComponentesPreview(), std::vector<QObject*>{dm});
    EXPECT_EQ(form->NotasQuelta->TituloForma(), u"Acumulado Mes Concepto"_s);
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false for a
    // shown child of a window not yet on screen, and would prove nothing here.
    EXPECT_TRUE(form->EdtTitulo->isHidden());
    EXPECT_FALSE(form->EdtTitulo->isEnabled());
    EXPECT_TRUE(form->SpdBttnFirmas->isHidden());
    for (QCheckBox* box : {form->ChkIncFirm, form->ChkIncSuel, form->ChkIncCarg}) {
        EXPECT_TRUE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
    }

    const data::TIndexDefs& indices = dm->CdsReporte.IndexDefs();
    // An assertion that stops the test, because the lines below index into the list and must not
    // read past its end.
    ASSERT_EQ(indices.Count(), 2);
    EXPECT_EQ(indices[0].Name, u"ORDENAR_GENERAL"_s);
    EXPECT_EQ(indices[0].Fields, u"TIP_CONC;COD_CONC"_s);
    EXPECT_EQ(indices[1].Fields, u"COD_EMPL;NRO_CONT;TIP_CONC;COD_CONC"_s);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(indices[i].Options, data::TIndexOptions(data::ixCaseInsensitive));
        EXPECT_EQ(indices[i].DescFields, u"TIP_CONC"_s);
    }
    EXPECT_TRUE(dm->CdsReporte.IndexName().isEmpty()) << "neither is made current";
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(FormTest, DatesGoFromPickerToEditAndBackAndEveryChangeClosesTheQuery) {
    struct Case {
        const char* what;
        // An edit and its picker carry the same Tag, 1 for the initial date. The loop uses it to
        // find both halves of the pair from whichever one starts the change.
        QObject* control;  // where the change starts
        QString text;      // typed into the edit, or the picker's date text
        QString editAfter; // of the edit with the same Tag
        QString pickerAfter;
        bool closes;
    };
    // Read before the table is built, since its rows use these texts as the expected value
    // wherever a control must keep what it had.
    const QString start = form->EdtFecInic->text();
    const QString end = form->EdtFecFina->text();
    const Case cases[] = {
        {"a picked date reaches the edit", form->QaFecha1, u"05/03/2024"_s, u"05/03/2024"_s,
         u"05/03/2024"_s, true},
        {"a picker reading unknown changes nothing", form->QaFecha1, u"unknown"_s, start,
         u"unknown"_s, false},
        {"nor in upper case", form->QaFecha2, u"UNKNOWN"_s, form->EdtFecFina->text(), u"UNKNOWN"_s,
         false},
        {"typing reaches the picker, blanks included", form->EdtFecInic, u" 07/03/2024"_s,
         u" 07/03/2024"_s, u" 07/03/2024"_s, true},
        {"clearing the edit leaves the picker", form->EdtFecInic, QString(), QString(), start,
         true},
        {"blanks leave the picker too", form->EdtFecFina, u"   "_s, u"   "_s, end, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the state of creation, with the query open.
        form->EdtFecInic->setText(start);
        form->EdtFecFina->setText(end);
        // Restoring the edits is not enough. After the "unknown" case the edit already holds the
        // start date, so setText() signals no change and the picker would keep "unknown" into the
        // next case.
        form->QaFecha1->SetFecha(start);
        form->QaFecha2->SetFecha(end);
        // Opened last, because a change of text in an edit closes the query; opened before the
        // resets, it could already be closed when the case begins.
        consultar();
        ASSERT_TRUE(dm->QryPreno.Active());

        const int tag = vcl::Tag(c.control);
        QLineEdit* edit = tag == 1 ? form->EdtFecInic : form->EdtFecFina;
        Upararep::TQaFecha* picker = tag == 1 ? form->QaFecha1 : form->QaFecha2;
        if (auto* p = qobject_cast<Upararep::TQaFecha*>(c.control)) {
            p->SetFecha(c.text);
            // The test stands in for the user's click by emitting OnClick itself. The edit needs
            // no such step, as setText() emits textChanged() when the text differs.
            emit p->OnClick();
        } else {
            edit->setText(c.text);
        }
        EXPECT_EQ(edit->text(), c.editAfter);
        EXPECT_EQ(picker->Fecha(), c.pickerAfter);
        // Checks both directions: a real change must close the query, and a picker reading
        // "unknown" must leave it open.
        EXPECT_EQ(!dm->QryPreno.Active(), c.closes);
    }
}

TEST_F(FormTest, AGroupingOtherThanStandardUnticksAndDisablesTheOptions) {
    for (QCheckBox* box : {form->ChkIncFirm, form->ChkIncSuel, form->ChkIncCarg})
        box->setChecked(true);
    EXPECT_TRUE(gBoIncFirm && gBoIncSuel && gBoIncCarg);
    EXPECT_FALSE(form->SpdBttnFirmas->isHidden());
    consultar();

    form->RdgAgrupamiento->SetItemIndex(2); // "Cargo"
    // Looks at the old query on purpose: the window is bound to another one by now, and an open
    // data set left behind would go unnoticed.
    EXPECT_FALSE(dm->QryPreno.Active()) << "the query that was bound closes";
    for (QCheckBox* box : {form->ChkIncFirm, form->ChkIncSuel, form->ChkIncCarg}) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_FALSE(gBoIncFirm || gBoIncSuel || gBoIncCarg);
    EXPECT_TRUE(form->SpdBttnFirmas->isHidden());
    EXPECT_FALSE(form->SpdBttnFirmas->isEnabled());
    EXPECT_EQ(form->DtsFrm.DataSet(), &dm->QryAgrCarg);
    EXPECT_EQ(form->DBQbe1->Dataset(), &dm->QryAgrCarg);
    EXPECT_FALSE(dm->QryAgrCarg.Active());
    EXPECT_TRUE(dm->QryAgrCarg.CommandText().contains(u"BI_CARGO C"_s));

    // Going back to the standard grouping enables the boxes but does not bring back their ticks,
    // and the signatures button stays hidden because its box is unticked.
    form->RdgAgrupamiento->SetItemIndex(0);
    for (QCheckBox* box : {form->ChkIncFirm, form->ChkIncSuel, form->ChkIncCarg}) {
        EXPECT_TRUE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_TRUE(form->SpdBttnFirmas->isEnabled());
    EXPECT_TRUE(form->SpdBttnFirmas->isHidden()) << "enabled, still hidden";
    EXPECT_EQ(form->DBQbe1->Dataset(), &dm->QryPreno);
}

TEST_F(FormTest, TheSourceRebuildsTheTextAndLeavesTheOptionsAlone) {
    form->ChkIncSuel->setChecked(true);
    form->CmbOrigen->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it.
    emit form->CmbOrigen->activated(2);
    EXPECT_EQ(DNmVosel::gStTablaAcum, u"nm_hacum"_s);
    // The list counts from zero, so this is the eighth line of the statement; the spaces around
    // the text are part of the comparison.
    EXPECT_EQ(dm->QryPreno.SQL()[7], u" FROM  nm_hacum A, NM_CONCE B "_s);
    EXPECT_EQ(form->DBQbe1->TextoBase(), dm->QryPreno.CommandText());
    EXPECT_TRUE(form->ChkIncSuel->isChecked());
    EXPECT_TRUE(gBoIncSuel);
}

TEST_F(FormTest, UntickingSignaturesHidesTheButtonAndKeepsTheChosenFile) {
    form->ChkIncFirm->setChecked(true);
    EXPECT_FALSE(form->SpdBttnFirmas->isHidden());
    form->gStDirFirm = u"/tmp/firmas.txt"_s;
    // Unticking affects the button and the flag but not the path, so a user who ticks the box
    // again need not choose the file anew.
    form->ChkIncFirm->setChecked(false);
    EXPECT_TRUE(form->SpdBttnFirmas->isHidden());
    EXPECT_FALSE(gBoIncFirm);
    EXPECT_EQ(form->gStDirFirm, u"/tmp/firmas.txt"_s);
}

TEST_F(FormTest, InicializarSQLKeepsADateThatDoesNotConvertAndStillRebinds) {
    const rtl::TDateTime before = gDtFecInic;
    {
        // Keeps textChanged() from running the form's handlers on the bad text. The block ends
        // before the final date is set, so that change is signalled as usual.
        const QSignalBlocker quiet(form->EdtFecInic);
        form->EdtFecInic->setText(u"no es fecha"_s);
    }
    form->EdtFecFina->setText(u"20/03/2024 08:00"_s);
    form->RdgAgrupamiento->SetItemIndex(1);
    EXPECT_EQ(gDtFecInic, before);
    // A TDateTime counts days, so 08:00 adds 8/24, a third of a day, to the date.
    EXPECT_EQ(gDtFecFina, rtl::EncodeDate(2024, 3, 20) + rtl::EncodeTime(8, 0, 0, 0).value())
        << "read as date and time";
    EXPECT_EQ(form->DBQbe1->Dataset(), &dm->QryAgrCcos);
    EXPECT_TRUE(dm->QryAgrCcos.CommandText().contains(u"GN_CCOST C"_s));

    try {
        // The initial date still holds the bad text. Called with true, the method raises an error
        // for it, whereas the grouping change above kept the previous date and went on.
        form->InicializarSQL(true);
        // ADD_FAILURE() records the failure and carries on, where FAIL() would return and skip the
        // check of the final date.
        ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), u"Fecha Inicial no Válida. Por Favor Verifique"_s);
    }
    form->EdtFecInic->setText(u"01/03/2024"_s);
    // Well formed but not a date: February 2024 has 29 days. The initial date was made valid
    // first, so the error can come from this one alone.
    form->EdtFecFina->setText(u"31/02/2024"_s);
    try {
        form->InicializarSQL(true);
        ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), u"Fecha Final no Válida. Por Favor Verifique"_s);
    }
}

TEST_F(FormTest, ResizeCentresTheButtonPanelInTheScrollBox) {
    struct Case {
        int formWidth;
        int left;
    };
    // The scroll box is the form less 14; the panel 390 wide. A box 7
    // narrower than the panel gives -3: the quotient is cut toward zero.
    const Case cases[] = {{842, 219}, {842 + 100, 269}, {397, -3}, {404, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formWidth);
        // Qt holds back the resize event of a hidden widget, so the form must be on screen for its
        // resize code to run before the checks.
        form->show();
        form->resize(c.formWidth, 520);
        QApplication::processEvents();
        EXPECT_EQ(form->PnlOkCancel->x(), c.left);
        EXPECT_EQ(form->PnlOkCancel->y(), 349);
    }
    form->resize(1000, 600);
    QApplication::processEvents();
    EXPECT_EQ(form->Panel1->width(), form->ScBFrm->widget()->width() - 11)
        << "anchored left and right";
    // At a form width of 1000 the scroll box is 986 wide, so a grid that followed it would measure
    // 970.
    EXPECT_EQ(form->DBGFrm->width(), 812) << "set at creation only";
}

TEST_F(FormTest, VerificaArchivoFirmasReadsTheFileOnlyWhenSignaturesAreTicked) {
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        // Opened without the Text flag, so the line ends reach the disk exactly as given on every
        // platform. The file closes when f goes out of scope, before the path is used.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString three = write("tres.txt", "Gerente General\r\nJefe de Personal\nRevisor\n");
    const QString empty = write("vacio.txt", "");
    // The literal is split because a hexadecimal escape takes in all the hex digits after it:
    // written in one piece, \xf1 followed by "a" would be read as \xf1a.
    const QString latin = write("latin.txt", "Jos\xe9 Pe\xf1"
                                             "a\r\n");

    EXPECT_FALSE(form->VerificaArchivoFirmas(three)) << "box unticked";
    EXPECT_TRUE(gStFirmas.isEmpty());
    form->ChkIncFirm->setChecked(true);
    EXPECT_TRUE(form->VerificaArchivoFirmas(three));
    // Both kinds of line end become one space, and the last one leaves no trailing blank.
    EXPECT_EQ(gStFirmas, u"Gerente General Jefe de Personal Revisor"_s);
    EXPECT_FALSE(form->VerificaArchivoFirmas(empty));
    // The empty file also clears the names read from the file before it, so old signatures cannot
    // reach a later report.
    EXPECT_TRUE(gStFirmas.isEmpty());
    EXPECT_TRUE(form->VerificaArchivoFirmas(latin));
    EXPECT_EQ(gStFirmas, u"José Peña"_s) << "bytes that are no UTF-8 read as Latin-1";
    EXPECT_FALSE(form->VerificaArchivoFirmas(dir.filePath(u"no-existe.txt"_s)));
    EXPECT_FALSE(form->VerificaArchivoFirmas(dir.path())) << "a folder is no file";

    // A file that cannot be read: an error, unless the box is unticked and
    // the file is not opened at all. Run as root, this case read the file
    // and checked nothing: root's permission to read any file is set aside.
    QFile::setPermissions(three, QFileDevice::Permissions());
    const testsupport::PermissionsApply permisos;
    // Confirms the precondition: if the file could still be opened, the expected exception below
    // would fail for a reason unrelated to the form.
    ASSERT_FALSE(QFile(three).open(QIODevice::ReadOnly)) << "the file still reads";
    EXPECT_THROW(form->VerificaArchivoFirmas(three), rtl::Exception);
    form->ChkIncFirm->setChecked(false);
    EXPECT_FALSE(form->VerificaArchivoFirmas(three));
}

TEST_F(FormTest, ThePageSetupCommandWithoutThePrintLayoutShowsNothing) {
    // The printer setup is the print layout's, which this fixture does not make.
    form->PrepararPgina1->trigger();
    EXPECT_TRUE(recorder.messages.isEmpty());
}
