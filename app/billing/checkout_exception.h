#pragma once

#include <QString>
#include <exception>
#include <string>

namespace quorvantis::billing {

// The backend refused to prepare a checkout; message is the error code of its reply.
class CheckoutException : public std::exception {
public:
    explicit CheckoutException(QString message);

    const QString& message() const { return m_message; }
    // "CheckoutException(" + message + ")".
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    QString m_message;
    std::string m_text;
};

} // namespace quorvantis::billing
