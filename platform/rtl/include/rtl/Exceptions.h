#pragma once
// The exceptions of the runtime: every refusal the module raises carries a
// user-facing message, shown by the application's default handling.

#include <QString>

#include <exception>

namespace rtl {

/// General exception with a message for the user.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& message() const noexcept { return message_; }
    /// UTF-8 copy of the message, for std::exception users.
    const char* what() const noexcept override;

private:
    QString message_;
    QByteArray utf8_;
};

/// The silent exception: it ends what is running, and the default handling
/// shows nothing for it.
class EAbort : public Exception {
public:
    EAbort();
};

/// A text that does not convert to a number or a date, a date out of range.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

/// A variant that cannot be read as the requested type.
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

} // namespace rtl
