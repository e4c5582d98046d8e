/*
 * Converts failures to and from text: the constructor stores the message as UTF-8, the encoding in
 * which the readers decode what().
 */
#include "errors/app_exception.h"

namespace quorvantis::framework {

AppException::AppException(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString errorTextForm(const std::exception& error) {
    if (const auto* plain = dynamic_cast<const AppException*>(&error)) {
        return QStringLiteral("Exception: ") + plain->message();
    }
    return QString::fromUtf8(error.what());
}

QString displayMessage(const std::exception& error) {
    QString text = QString::fromUtf8(error.what());
    static const QString prefix = QStringLiteral("Exception: ");
    // Only one leading prefix goes; the same words later in the text stay.
    if (text.startsWith(prefix)) {
        text.remove(0, prefix.size());
    }
    return text;
}

} // namespace quorvantis::framework
