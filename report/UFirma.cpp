/*
 * Builds a small fixed-size modal dialog that collects a file path and hands it to the parameter
 * form through UNmVosel::FrmNmVosel. The path reaches the edit by typing or from the open dialog,
 * and stays there until one of the two closing buttons runs its handler: accepting copies it to
 * gStDirFirm, cancelling clears that field. Both handlers write before they end the modal loop, so
 * whoever called ShowModal finds the new value on return. The window's own close button runs
 * neither handler and leaves gStDirFirm as it was.
 */
#include "report/UFirma.h"

#include "report/UNmVosel.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "vcl/Dialogs.h"
#include "vcl/Events.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace UFirma {

TFrmFirma* FrmFirma = nullptr;

namespace {

// The parent owns the button and deletes it, so callers keep the pointer without freeing it.
QToolButton* boton(QWidget* parent, const QString& name, const QString& text, int left, int top,
                   int width, int height) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setAutoRaise(true);
    b->setGeometry(left, top, width, height);
    return b;
}

} // namespace

TFrmFirma::TFrmFirma() {
    setObjectName(QStringLiteral("FrmFirma"));
    setWindowTitle(QStringLiteral("Firma"));
    // A single border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(417, 96);
    QFont letra(QStringLiteral("MS Sans Serif"));
    // A size in pixels keeps the text in step with the pixel coordinates used for the controls
    // below.
    letra.setPixelSize(11);
    setFont(letra);
    // With no screen the position is left to the system. On an available area of 1920 × 1040 at
    // the origin the centre is (959, 519), less (208, 47) for the window, which gives (751, 472).
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());

    Label1 = new QLabel(QStringLiteral("Archivo Utilizado para la Firma"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(21, 16);
    Label1->adjustSize();
    EdtArcFirm = new QLineEdit(this);
    EdtArcFirm->setObjectName(QStringLiteral("EdtArcFirm"));
    EdtArcFirm->setGeometry(21, 32, 353, 21);
    SpdBtnFile = boton(this, QStringLiteral("SpdBtnFile"), QStringLiteral("…"), 375, 33, 21, 21);
    SpdBtnFile->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    SpeedButton1 =
        boton(this, QStringLiteral("SpeedButton1"), QStringLiteral("&Aceptar"), 116, 64, 89, 25);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton2 =
        boton(this, QStringLiteral("SpeedButton2"), QStringLiteral("&Cancelar"), 212, 63, 89, 25);
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    SpeedButton2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    OpenDialog1 = new vcl::TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->SetFilter(QStringLiteral("Archivos Rtf|*.rtf|Archivos texto|*.txt"));

    vcl::bindEvent(SpdBtnFile, &QToolButton::clicked, this, &TFrmFirma::SpdBtnFileClick);
    vcl::bindEvent(SpeedButton1, &QToolButton::clicked, this, &TFrmFirma::SpeedButton1Click);
    vcl::bindEvent(SpeedButton2, &QToolButton::clicked, this, &TFrmFirma::SpeedButton2Click);
}

int TFrmFirma::ShowModal() {
    return exec();
}

void TFrmFirma::SpdBtnFileClick() {
    if (OpenDialog1->Execute(this))
        EdtArcFirm->setText(OpenDialog1->FileName());
}

// The exception leaves before gStDirFirm is touched, so a refused blank path keeps the value of an
// earlier acceptance.
void TFrmFirma::SpeedButton1Click() {
    if (rtl::Trim(EdtArcFirm->text()).isEmpty())
        throw rtl::Exception(QStringLiteral("No ha seleccionado ningún archivo."));
    // Without a parameter form the path is dropped, and the dialog still closes as accepted.
    if (UNmVosel::FrmNmVosel)
        UNmVosel::FrmNmVosel->gStDirFirm = EdtArcFirm->text();
    accept();
}

void TFrmFirma::SpeedButton2Click() {
    if (UNmVosel::FrmNmVosel)
        UNmVosel::FrmNmVosel->gStDirFirm.clear();
    reject();
}

} // namespace UFirma
