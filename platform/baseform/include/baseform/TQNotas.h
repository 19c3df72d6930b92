#pragma once
// TQNotas: the notes of a report form: its title and the form's name, shown
// to the user from the form's help and notes commands.

#include <QObject>
#include <QString>

class QWidget;

namespace Upararep {

class TQNotas : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const QString& TituloForma() const { return tituloForma_; }
    void SetTituloForma(const QString& title) { tituloForma_ = title; }
    const QString& Forma() const { return forma_; }
    void SetForma(const QString& form) { forma_ = form; }

    /// The text the notes show: title, form and program code.
    QString Texto() const;
    /// Shows Texto in a message box over `parent`.
    void Mostrar(QWidget* parent) const;

private:
    QString tituloForma_;
    QString forma_;
};

} // namespace Upararep
