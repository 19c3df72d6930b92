// The signature-file dialog and the print-option dialog: their captions and
// parts, what accept and cancel keep, the parameter form's signature button.
#include "vcl/Dialogs.h"

#include "ReportFixture.h"
#include "report/UFirma.h"
#include "report/UNmImpre.h"

#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using UFirma::FrmFirma;

namespace {

// Adds the two dialogs to the report fixture. The tests reach them through their global pointers,
// as the parameter form does when its signature button is clicked.
class DialogsTest : public ReportFixture {
protected:
    // The base part runs first, because the dialogs work with the parameter form: accept and
    // cancel write the path into its gStDirFirm.
    void SetUp() override {
        ReportFixture::SetUp();
        vcl::Application().CreateForm(UFirma::FrmFirma);
        vcl::Application().CreateForm(UNmImpre::FrmNmImpRe);
    }
    // The answer is set for the class, not for one dialog, so it would reach the next test if it
    // were not cleared. The dialogs are then freed in reverse order of creation, before the base
    // part takes the form away.
    void TearDown() override {
        vcl::TOpenDialog::SetAnswer(nullptr);
        vcl::FreeAndNil(UNmImpre::FrmNmImpRe);
        vcl::FreeAndNil(UFirma::FrmFirma);
        ReportFixture::TearDown();
    }
};

const QString kSinArchivo = u"No ha seleccionado ningún archivo."_s;

} // namespace

TEST_F(DialogsTest, TheSignatureDialogOffersRichTextAndTextFiles) {
    EXPECT_EQ(FrmFirma->windowTitle(), u"Firma"_s);
    EXPECT_EQ(FrmFirma->size(), QSize(417, 96));
    EXPECT_EQ(FrmFirma->Label1->text(), u"Archivo Utilizado para la Firma"_s);
    EXPECT_EQ(FrmFirma->SpeedButton1->text(), u"&Aceptar"_s);
    EXPECT_EQ(FrmFirma->SpeedButton2->text(), u"&Cancelar"_s);
    // Labels and patterns alternate between the bars, so this text holds two filters. The index
    // checked next counts from 1 and therefore means the Rtf one.
    EXPECT_EQ(FrmFirma->OpenDialog1->Filter(), u"Archivos Rtf|*.rtf|Archivos texto|*.txt"_s);
    EXPECT_EQ(FrmFirma->OpenDialog1->FilterIndex(), 1);
}

TEST_F(DialogsTest, AcceptKeepsThePathAsTypedAndRefusesABlankOne) {
    // An empty message means that the path is accepted.
    struct Case {
        const char* what;
        QString typed;
        QString message;
    };
    const Case cases[] = {
        {"nothing typed", {}, kSinArchivo},
        {"only blanks", u"   "_s, kSinArchivo},
        {"a leading blank stays", u" /firmas/gerencia.rtf"_s, {}},
        {"a file that does not exist is taken as typed", u"/no/existe.txt"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A path from before makes the outcomes distinguishable: a refusal must leave it, an
        // acceptance must replace it.
        form->gStDirFirm = u"/antes.rtf"_s;
        recorder.messages.clear();
        // Shown without a modal loop, so the click returns at once and the test can see whether
        // the dialog is still open.
        FrmFirma->show();
        FrmFirma->EdtArcFirm->setText(c.typed);
        FrmFirma->SpeedButton1->click();
        EXPECT_EQ(recorder.messages.join(u'\n'), c.message);
        // The blanks matter only for deciding whether anything was typed. The stored path keeps
        // its leading blank, and no check is made that the file exists.
        EXPECT_EQ(form->gStDirFirm, c.message.isEmpty() ? c.typed : u"/antes.rtf"_s);
        EXPECT_EQ(FrmFirma->isVisible(), !c.message.isEmpty()) << "a refusal keeps it open";
        EXPECT_EQ(FrmFirma->EdtArcFirm->text(), c.typed);
        // A refused dialog is still open; hiding it gives the next case the same start.
        FrmFirma->hide();
    }
}

TEST_F(DialogsTest, CancelEmptiesThePathAndTheEditKeepsItsTextForTheNextShowing) {
    FrmFirma->show();
    FrmFirma->EdtArcFirm->setText(u"/firmas/gerencia.rtf"_s);
    FrmFirma->SpeedButton1->click();
    ASSERT_EQ(form->gStDirFirm, u"/firmas/gerencia.rtf"_s);
    // Nothing is typed this time, so the cancel meets a path that was already accepted, and it
    // empties that one too.
    FrmFirma->show();
    FrmFirma->SpeedButton2->click();
    EXPECT_TRUE(form->gStDirFirm.isEmpty());
    EXPECT_FALSE(FrmFirma->isVisible());
    EXPECT_EQ(FrmFirma->EdtArcFirm->text(), u"/firmas/gerencia.rtf"_s);
}

TEST_F(DialogsTest, TheFileButtonPutsTheChosenFileInTheEditAndACancelChangesNothing) {
    FrmFirma->EdtArcFirm->setText(u"/antes.txt"_s);
    // The function answers in place of the file dialog, so no window waits for a user. Returning
    // false stands for a cancel.
    vcl::TOpenDialog::SetAnswer([](vcl::TOpenDialog&) { return false; });
    FrmFirma->SpdBtnFile->click();
    EXPECT_EQ(FrmFirma->EdtArcFirm->text(), u"/antes.txt"_s);
    // Here the function sets a name and returns true, as a choice of that file would.
    vcl::TOpenDialog::SetAnswer([](vcl::TOpenDialog& d) {
        d.SetFileName(u"/firmas/gerencia.rtf"_s);
        return true;
    });
    FrmFirma->SpdBtnFile->click();
    EXPECT_EQ(FrmFirma->EdtArcFirm->text(), u"/firmas/gerencia.rtf"_s);
    EXPECT_TRUE(form->gStDirFirm.isEmpty()) << "only accept stores it";
}

TEST_F(DialogsTest, TheSignatureButtonShowsTheDialogModallyWhileIncluyeFirmasIsTicked) {
    form->ChkIncFirm->setChecked(true);
    ASSERT_FALSE(form->SpdBttnFirmas->isHidden());
    bool modal = false;
    // The click below does not return while the modal dialog is open. The timer is therefore set
    // beforehand and fires inside the dialog's own loop, where it notes the state and accepts.
    // Without it the test would wait forever.
    QTimer::singleShot(0, [&] {
        modal = FrmFirma->isModal() && FrmFirma->isVisible();
        FrmFirma->EdtArcFirm->setText(u"/firmas/gerencia.rtf"_s);
        FrmFirma->SpeedButton1->click();
    });
    form->SpdBttnFirmas->click();
    EXPECT_TRUE(modal);
    EXPECT_EQ(form->gStDirFirm, u"/firmas/gerencia.rtf"_s);

    // Unticked, the button hides and the path stays; the handler shows nothing.
    form->ChkIncFirm->setChecked(false);
    EXPECT_TRUE(form->SpdBttnFirmas->isHidden());
    // A hidden button cannot be clicked by a user, so the handler is called directly. This shows
    // that it looks at the tick itself and does not depend on the button being hidden.
    form->SpdBttnFirmasClick(form->SpdBttnFirmas);
    EXPECT_FALSE(FrmFirma->isVisible());
    EXPECT_EQ(form->gStDirFirm, u"/firmas/gerencia.rtf"_s);
}

TEST_F(DialogsTest, ThePrintOptionDialogNeedsAChoice) {
    UNmImpre::TFrmNmImpRe& d = *UNmImpre::FrmNmImpRe;
    EXPECT_EQ(d.windowTitle(), u"Opciones"_s);
    EXPECT_EQ(d.size(), QSize(178, 175));
    EXPECT_EQ(d.Rdgopc->title(), u"Opciones de Reporte "_s);
    EXPECT_EQ(d.Rdgopc->Items(), QStringList({u"Empleado"_s, u"General"_s}));
    EXPECT_EQ(d.Rdgopc->ItemIndex(), 0);
    EXPECT_EQ(d.BtnAceptar->text(), u"&Aceptar"_s);

    // Index -1 means that no option is chosen, a state the dialog does not open with, since it
    // starts on 0.
    d.Rdgopc->SetItemIndex(-1);
    d.show();
    d.BtnAceptar->click();
    EXPECT_EQ(recorder.messages, QStringList({u"Debe seleccionar opción para impresión."_s}));
    EXPECT_TRUE(d.isVisible());
    d.hide();

    d.Rdgopc->SetItemIndex(1);
    // Queued before exec for the same reason as with the signature dialog: the click has to happen
    // inside the modal loop. Any choice will do, here index 1.
    QTimer::singleShot(0, [&] { d.BtnAceptar->click(); });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
}
