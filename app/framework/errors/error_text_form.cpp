/*
 * Builds the text of a caught error from its dynamic type, so classes derived from AppException
 * get the prefix too.
 */
#include "errors/error_text_form.h"

#include "errors/app_exception.h"

namespace quorvantis::framework {

QString errorTextForm(const std::exception& error) {
    if (const auto* plain = dynamic_cast<const AppException*>(&error)) {
        return QStringLiteral("Exception: ") + plain->message();
    }
    return QString::fromUtf8(error.what());
}

} // namespace quorvantis::framework
