#include "BatchRun.h"

#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "rtl/MessageValue.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// The window's own dialogs would wait for a user. A message box is printed
// and closed, and counted as a refusal; the file dialog of an export gets
// the file the batch is exporting to, and any other one is refused.
class DialogWatcher {
public:
    DialogWatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(20);
    }
    int shown = 0;
    /// The file every file dialog chooses while it is set.
    QString nextFile;

private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::fprintf(stderr, "qti-host: %s\n", qPrintable(rtl::TerminalText(box->text())));
            ++shown;
            box->done(0);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (nextFile.isEmpty()) {
                std::fprintf(stderr, "qti-host: unexpected file dialog \"%s\"\n",
                             qPrintable(dialog->windowTitle()));
                ++shown;
                dialog->reject();
                return;
            }
            // Replacing an earlier export is what the batch was asked to do.
            // The name is typed into the dialog's file name, as a user types
            // it (choosing it in the dialog would not change a name box that
            // has the focus); a file the views select as the folder loads
            // would be taken in its place, so nothing stays selected.
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
                view->clearSelection();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name)
                name->setText(nextFile);
            else
                dialog->selectFile(nextFile);
            static_cast<QDialog*>(dialog)->accept();
            // A folder does not close the dialog: it opens the folder, and a
            // user would type another name. The batch has no other name: the
            // export gets this one and refuses it with its own message.
            if (dialog->isVisible()) {
                if (name)
                    name->setText(nextFile);
                static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
            }
        }
    }

    QTimer timer_;
};

template <class T> T* control(QWidget* form, const char* name) {
    T* found = form->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        std::fprintf(stderr, "qti-host: the parameter window has no %s\n", name);
    return found;
}

// The preview window the report command opened: a top-level window of the
// report kit, found through Qt's meta-object as the module exports no type.
QWidget* shownPreview() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits("reportkit::PreviewWindow"))
            return w;
    }
    return nullptr;
}

} // namespace

ExitStatus runBatch(const BatchOptions& batch, QWidget* form) {
    DialogWatcher dialogs;
    auto* empresa = control<QComboBox>(form, "cmbEmpresa");
    auto* origen = control<QComboBox>(form, "CmbOrigen");
    QObject* agrupamiento = control<QObject>(form, "RdgAgrupamiento");
    auto* desde = control<QLineEdit>(form, "EdtFecInic");
    auto* hasta = control<QLineEdit>(form, "EdtFecFina");
    QObject* consulta = control<QObject>(form, "DBQbe1");
    auto* registros = control<QLabel>(form, "LblNroRegi");
    auto* preliminar = control<QAbstractButton>(form, "BitBtnPrelimin");
    if (!empresa || !origen || !agrupamiento || !desde || !hasta || !consulta || !registros ||
        !preliminar)
        return ExitStatus::InputRefused;

    // As a user would: pick the company, the grouping and the source, type
    // both dates as the locale writes them, then run the query with the
    // conditions.
    if (!batch.company.isEmpty()) {
        bool numero = false;
        const int codigo = batch.company.trimmed().toInt(&numero);
        const int indice = numero ? empresa->findData(codigo) : -1;
        if (indice < 0) {
            std::fprintf(stderr, "qti-host: the company list has no company %s\n",
                         qPrintable(rtl::MessageValue(batch.company)));
            return ExitStatus::InputRefused;
        }
        if (indice != empresa->currentIndex()) {
            empresa->setCurrentIndex(indice);
            QMetaObject::invokeMethod(empresa, "activated", Q_ARG(int, indice));
        }
    }
    agrupamiento->setProperty("ItemIndex", batch.grouping);
    const int source = batch.source == u"acumu" ? 1 : batch.source == u"hacum" ? 2 : 0;
    origen->setCurrentIndex(source);
    QMetaObject::invokeMethod(origen, "activated", Q_ARG(int, source));
    desde->setText(rtl::DateToStr(rtl::fromQDate(batch.from)));
    hasta->setText(rtl::DateToStr(rtl::fromQDate(batch.to)));
    QApplication::processEvents();
    if (dialogs.shown > 0)
        return ExitStatus::InputRefused;

    QString refusal;
    QMetaObject::invokeMethod(consulta, "EjecutarFiltro", Q_RETURN_ARG(QString, refusal),
                              Q_ARG(QStringList, batch.filters));
    QApplication::processEvents();
    if (!refusal.isEmpty()) {
        std::fprintf(stderr, "qti-host: %s\n", qPrintable(rtl::TerminalText(refusal)));
        return ExitStatus::InputRefused;
    }
    if (dialogs.shown > 0)
        return ExitStatus::InputRefused;
    std::printf("%s\n", qPrintable(registros->text()));
    std::fflush(stdout);

    // The report command, then each export from the preview's own menu.
    preliminar->click();
    QApplication::processEvents();
    if (dialogs.shown > 0)
        return ExitStatus::ReportFailed;
    QWidget* preview = shownPreview();
    if (!preview) {
        std::fprintf(stderr, "qti-host: the report command opened no preview\n");
        return ExitStatus::ReportFailed;
    }
    for (const QString& file : batch.exportFiles) {
        const bool pdf = QFileInfo(file).suffix().compare(u"pdf", Qt::CaseInsensitive) == 0;
        auto* exportar = preview->findChild<QAction*>(pdf ? QStringLiteral("exportPdf")
                                                          : QStringLiteral("exportXlsx"));
        if (!exportar) {
            std::fprintf(stderr, "qti-host: the preview offers no %s export\n",
                         pdf ? "PDF" : "XLSX");
            return ExitStatus::ReportFailed;
        }
        dialogs.nextFile = file;
        exportar->trigger();
        dialogs.nextFile.clear();
        QApplication::processEvents();
        if (dialogs.shown > 0 || !QFileInfo::exists(file)) {
            std::fprintf(stderr, "qti-host: nothing was written to %s\n",
                         qPrintable(rtl::MessageValue(file)));
            return ExitStatus::ReportFailed;
        }
        std::printf("%s\n", qPrintable(file));
        std::fflush(stdout);
    }
    return ExitStatus::Done;
}
