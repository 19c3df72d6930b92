/*
 * A tool button that drops a calendar below itself and keeps the picked day as text in fecha_. The
 * calendar is built on first use and then kept, and each opening selects the day parsed from
 * fecha_, or today when the text does not parse. A pick stores the new text before it emits
 * OnClick, so a slot already finds the new date.
 */
#include "baseform/TQaFecha.h"

#include "rtl/Format.h"
#include "vcl/Events.h"

#include <QCalendarWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace Upararep {

TQaFecha::TQaFecha(QWidget* parent)
    : QToolButton(parent) {
    setAutoRaise(true);
    setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    setToolTip(QStringLiteral("Fecha"));
    vcl::bindEvent(this, &QToolButton::clicked, this, &TQaFecha::MostrarCalendario);
}

TQaFecha::~TQaFecha() {
    delete popup_;
}

QCalendarWidget* TQaFecha::Calendario() {
    if (!calendar_) {
        popup_ = new QWidget(this, Qt::Popup);
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(0, 0, 0, 0);
        calendar_ = new QCalendarWidget(popup_);
        calendar_->setGridVisible(true);
        layout->addWidget(calendar_);
        vcl::bindEvent(calendar_, &QCalendarWidget::clicked, this, &TQaFecha::Elegir);
        vcl::bindEvent(calendar_, &QCalendarWidget::activated, this, &TQaFecha::Elegir);
    }
    return calendar_;
}

void TQaFecha::MostrarCalendario() {
    QCalendarWidget* calendar = Calendario();
    rtl::TDateTime shown;
    calendar->setSelectedDate(rtl::TryStrToDate(fecha_, shown) ? rtl::toQDate(shown)
                                                               : QDate::currentDate());
    popup_->adjustSize();
    // The popup is a window of its own, so it takes screen coordinates: the button's bottom left
    // corner.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
}

void TQaFecha::Elegir(const QDate& date) {
    if (popup_)
        popup_->hide();
    if (!date.isValid())
        return;
    fecha_ = rtl::DateToStr(rtl::fromQDate(date));
    emit OnClick();
}

} // namespace Upararep
