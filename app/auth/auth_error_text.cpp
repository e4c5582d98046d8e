#include "auth_error_text.h"

namespace quorvantis::auth {

std::optional<QString> AuthErrorText::forCode(const QString& code,
                                              const framework::Localisation& localisation) {
    // One text for a wrong password and an unknown address: the service no longer tells them apart, and
    // projects that still do should not let the screens tell either.
    if (code == QLatin1String("invalid-credential") || code == QLatin1String("wrong-password") ||
        code == QLatin1String("user-not-found")) {
        return localisation.tr("auth.errors.invalid_credentials");
    }
    if (code == QLatin1String("user-disabled")) {
        return localisation.tr("auth.errors.user_disabled");
    }
    return std::nullopt;
}

} // namespace quorvantis::auth
