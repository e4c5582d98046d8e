#pragma once

#include <QString>
#include <stdexcept>

namespace quorvantis::framework {

// A plugin answered a call with an error, or does not implement it ("not_implemented").
class PlatformException : public std::runtime_error {
public:
    PlatformException(QString code, const QString& message)
        : std::runtime_error(message.toStdString())
        , m_code(std::move(code)) {}
    const QString& code() const { return m_code; }

private:
    QString m_code;
};

} // namespace quorvantis::framework
