/*
 * Builds a small options dialog with a radio group of two items and one accept button. Pressing
 * the button copies the selected index to gSmopc and ends a modal showing as accepted; closing the
 * window any other way leaves gSmopc unchanged.
 */
#include "report/UNmImpre.h"

#include "rtl/Exceptions.h"
#include "vcl/Controls.h"
#include "vcl/Events.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace UNmImpre {

TFrmNmImpRe* FrmNmImpRe = nullptr;

namespace {

// The dialog's banner: a band of the product's colours.
QPixmap banner() {
    // A new QPixmap starts with undefined pixels, so the fill below has to cover its whole
    // rectangle.
    QPixmap picture(175, 54);
    QPainter painter(&picture);
    // The gradient runs along x only. Halfway across, the colour is the mean of the two ends, (51,
    // 102, 153).
    QLinearGradient band(0, 0, 175, 0);
    band.setColorAt(0, QColor(0, 51, 102));
    band.setColorAt(1, QColor(102, 153, 204));
    painter.fillRect(picture.rect(), band);
    return picture;
}

} // namespace

TFrmNmImpRe::TFrmNmImpRe() {
    setObjectName(QStringLiteral("FrmNmImpRe"));
    setWindowTitle(QStringLiteral("Opciones"));
    // A single border with the system menu and minimize icons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    setFixedSize(178, 175);
    QFont letra(QStringLiteral("MS Sans Serif"));
    letra.setPixelSize(11);
    setFont(letra);
    // The centre is taken from the full screen geometry, so space reserved for a taskbar counts
    // too.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->geometry().center() - rect().center());

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 175, 54);
    Image1->setScaledContents(true);
    Image1->setPixmap(banner());
    Rdgopc = new vcl::TRadioGroup(this);
    Rdgopc->setObjectName(QStringLiteral("Rdgopc"));
    Rdgopc->setTitle(QStringLiteral("Opciones de Reporte "));
    Rdgopc->SetItems({QStringLiteral("Empleado"), QStringLiteral("General")});
    // Starting on the first item means that accepting untouched gives 0.
    Rdgopc->SetItemIndex(0);
    Rdgopc->setGeometry(24, 59, 127, 78);
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setGeometry(50, 144, 75, 25);

    vcl::bindEvent(BtnAceptar, &QPushButton::clicked, this, &TFrmNmImpRe::BtnAceptarClick);
}

void TFrmNmImpRe::FormCreate(QObject*) {
    Rdgopc->SetItemIndex(0);
}

void TFrmNmImpRe::BtnAceptarClick() {
    if (Rdgopc->ItemIndex() < 0)
        throw rtl::Exception(QStringLiteral("Debe seleccionar opción para impresión."));
    // The index is 0 or 1 at this point, so narrowing it to 16 bits loses nothing.
    gSmopc = std::int16_t(Rdgopc->ItemIndex());
    done(QDialog::Accepted);
}

} // namespace UNmImpre
