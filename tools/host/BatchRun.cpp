#include "BatchRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// The window's own message boxes would wait for a user: each one is printed
// and closed, and counted as a refusal.
class MessageWatcher {
public:
    MessageWatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            std::fprintf(stderr, "qti-host: %s\n", qPrintable(box->text()));
            ++shown;
            box->done(0);
        });
        timer_.start(20);
    }
    int shown = 0;

private:
    QTimer timer_;
};

template <class T> T* control(QWidget* form, const char* name) {
    T* found = form->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        std::fprintf(stderr, "qti-host: the parameter window has no %s\n", name);
    return found;
}

} // namespace

int runBatch(const BatchOptions& batch, QWidget* form) {
    MessageWatcher messages;
    auto* origen = control<QComboBox>(form, "CmbOrigen");
    QObject* agrupamiento = control<QObject>(form, "RdgAgrupamiento");
    QObject* desde = control<QObject>(form, "QaFecha1");
    QObject* hasta = control<QObject>(form, "QaFecha2");
    QObject* consulta = control<QObject>(form, "DBQbe1");
    auto* registros = control<QLabel>(form, "LblNroRegi");
    if (!origen || !agrupamiento || !desde || !hasta || !consulta || !registros)
        return 4;

    // As a user would: pick the grouping and the source, pick both dates in
    // their calendars, then run the query with the conditions.
    agrupamiento->setProperty("ItemIndex", batch.grouping);
    const int source = batch.source == u"acumu" ? 1 : batch.source == u"hacum" ? 2 : 0;
    origen->setCurrentIndex(source);
    QMetaObject::invokeMethod(origen, "activated", Q_ARG(int, source));
    QMetaObject::invokeMethod(desde, "Elegir", Q_ARG(QDate, batch.from));
    QMetaObject::invokeMethod(hasta, "Elegir", Q_ARG(QDate, batch.to));
    QApplication::processEvents();
    if (messages.shown > 0)
        return 4;

    QString refusal;
    QMetaObject::invokeMethod(consulta, "EjecutarFiltro", Q_RETURN_ARG(QString, refusal),
                              Q_ARG(QStringList, batch.filters));
    QApplication::processEvents();
    if (!refusal.isEmpty()) {
        std::fprintf(stderr, "qti-host: %s\n", qPrintable(refusal));
        return 4;
    }
    if (messages.shown > 0)
        return 4;
    std::printf("%s\n", qPrintable(registros->text()));
    std::fflush(stdout);

    if (!batch.exportFile.isEmpty()) {
        std::fprintf(stderr,
                     "qti-host: the report cannot be prepared and exported yet; nothing was "
                     "written to %s\n",
                     qPrintable(batch.exportFile));
        return 3;
    }
    return 0;
}
