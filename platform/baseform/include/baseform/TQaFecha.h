#pragma once
// TQaFecha: the date picker beside a date edit. A flat button that opens a
// calendar; picking a day writes it into the date text, in the locale's
// short date format, and then raises OnClick. The date text reads "UNKNOWN"
// until a date is picked or written.

#include <QDate>
#include <QToolButton>

class QCalendarWidget;

namespace Upararep {

class TQaFecha : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString Fecha READ Fecha WRITE SetFecha)

public:
    explicit TQaFecha(QWidget* parent = nullptr);
    ~TQaFecha() override;

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    /// The date text: what was picked or written, "UNKNOWN" before.
    const QString& Fecha() const { return fecha_; }
    /// Writes the date text as it comes; raises no event.
    void SetFecha(const QString& text) { fecha_ = text; }

    /// Opens the calendar under the button, on the date of the date text
    /// when it reads as one, else on today.
    void MostrarCalendario();
    /// What a pick in the calendar does: the date text becomes `date` in the
    /// short date format, the calendar closes, then OnClick runs. Invokable,
    /// for programs that drive the window from outside.
    Q_INVOKABLE void Elegir(const QDate& date);
    /// The calendar of the popup (made on first use).
    QCalendarWidget* Calendario();

signals:
    /// A date was picked; the date text already holds it.
    void OnClick();

private:
    int tag_ = 0;
    QString fecha_ = QStringLiteral("UNKNOWN");
    QWidget* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
};

} // namespace Upararep
