#pragma once
// The framework's open-file dialog: a filter written as the framework writes
// it, the file chosen, and a seam that lets tests answer in place of a user.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace vcl {

class TOpenDialog : public QObject {
    Q_OBJECT

public:
    explicit TOpenDialog(QObject* owner = nullptr);

    /// Pairs of a description and its patterns, each part ended by '|':
    /// "Archivos Rtf|*.rtf|Archivos texto|*.txt"; several patterns of one
    /// choice are separated by ';'. Empty: every file.
    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& filter) { filter_ = filter; }
    /// The choice selected when the dialog opens, from 1 (the first); 1 by default.
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int index) { filterIndex_ = index; }
    /// The full path of the file chosen by the last Execute that was confirmed.
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }

    /// The filter as Qt's file dialog reads it: "Archivos Rtf (*.rtf)",
    /// "Archivos texto (*.txt)".
    QStringList NameFilters() const;

    /// Shows the dialog over `parent` (modal). True when the user confirmed
    /// a file, which FileName then holds; false on cancel, FileName unchanged.
    bool Execute(QWidget* parent = nullptr);

    /// Runs in place of every dialog while set (tests): gets the dialog,
    /// returns what the user's answer would be, and may set FileName. An
    /// empty function restores the real dialog; returns the one it replaces.
    using Answer = std::function<bool(TOpenDialog&)>;
    static Answer SetAnswer(Answer answer);

private:
    QString filter_;
    int filterIndex_ = 1;
    QString fileName_;
};

} // namespace vcl
