#pragma once

#include <QString>
#include <stdexcept>

namespace quorvantis::framework {

// A failure the user can be shown: its message is a French text or a localisation key.
class AppException : public std::runtime_error {
public:
    explicit AppException(const QString& message);

    QString message() const { return QString::fromUtf8(what()); }
};

// The text a screen shows for a failure: the message without a leading "Exception: ".
QString displayMessage(const std::exception& error);
// How a caught failure reads when it is passed on as text: an AppException with the "Exception: " prefix
// that screens strip again, any other error as its own text.
QString errorTextForm(const std::exception& error);

} // namespace quorvantis::framework
