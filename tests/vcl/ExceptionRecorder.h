#pragma once
// Replaces the application's message box by a list of the messages it would
// have shown, for the life of the recorder.

#include "vcl/Application.h"

#include <QStringList>

class ExceptionRecorder {
public:
    ExceptionRecorder()
        : previous_(vcl::Application().SetExceptionPresenter(
              [this](const QString& message) { messages.append(message); })) {}
    ~ExceptionRecorder() { vcl::Application().SetExceptionPresenter(std::move(previous_)); }
    ExceptionRecorder(const ExceptionRecorder&) = delete;
    ExceptionRecorder& operator=(const ExceptionRecorder&) = delete;

    QStringList messages;

private:
    vcl::TApplication::ExceptionPresenter previous_;
};
