/*
 * Turns a failure of the hosted authentication into a text in the user's language. A fixed table
 * maps the known codes to translation keys, and several codes may share a key. forCode looks a
 * code up and falls back to the caller's key, while forFailure first finds out whether the
 * exception carries a code at all and otherwise leaves the wording to the framework.
 */
#include "auth_error_text.h"

#include "errors/error_text_form.h"
#include "hosted/hosted_service_error.h"
#include "localisation/translation_key.h"

#include <QHash>

namespace quorvantis::auth {

namespace {

using framework::translationKey;

// Every code the authentication plugin answers with, from the service's refusals and its own.
const char* keyOf(const QString& code) {
    // Built once, at the first call, and only read afterwards; C++ makes that initialisation
    // thread-safe. The values are plain pointers, so the keys must stay valid for the whole
    // process, as string literals do.
    static const QHash<QString, const char*> kKeys = {
        // One text for a wrong password and an unknown address: the service no longer tells them apart,
        // and projects that still do should not let the screens tell either.
        {QStringLiteral("invalid-credential"), translationKey("auth.errors.invalid_credentials")},
        {QStringLiteral("wrong-password"), translationKey("auth.errors.invalid_credentials")},
        {QStringLiteral("user-not-found"), translationKey("auth.errors.invalid_credentials")},
        {QStringLiteral("user-disabled"), translationKey("auth.errors.user_disabled")},
        {QStringLiteral("email-already-in-use"), translationKey("auth.errors.email_in_use")},
        {QStringLiteral("invalid-email"), translationKey("auth.errors.invalid_email")},
        {QStringLiteral("missing-password"), translationKey("auth.errors.missing_password")},
        {QStringLiteral("weak-password"), translationKey("auth.errors.weak_password")},
        {QStringLiteral("unsupported-first-factor"), translationKey("auth.errors.unsupported_first_factor")},
        {QStringLiteral("invalid-custom-token"), translationKey("auth.errors.sign_in_incomplete")},
        {QStringLiteral("invalid-user-token"), translationKey("auth.errors.session_expired")},
        {QStringLiteral("user-token-expired"), translationKey("auth.errors.session_expired")},
        {QStringLiteral("requires-recent-login"), translationKey("auth.errors.recent_login_required")},
        {QStringLiteral("unverified-email"), translationKey("auth.errors.unverified_email")},
        {QStringLiteral("invalid-phone-number"), translationKey("auth.errors.invalid_phone_number")},
        {QStringLiteral("invalid-verification-code"),
         translationKey("auth.errors.invalid_verification_code")},
        {QStringLiteral("invalid-verification-id"), translationKey("auth.errors.code_expired")},
        {QStringLiteral("session-expired"), translationKey("auth.errors.code_expired")},
        {QStringLiteral("invalid-action-code"), translationKey("auth.errors.invalid_link")},
        {QStringLiteral("expired-action-code"), translationKey("auth.errors.invalid_link")},
        {QStringLiteral("network-request-failed"), translationKey("auth.errors.network")},
        {QStringLiteral("timeout"), translationKey("auth.errors.network")},
        {QStringLiteral("user-mismatch"), translationKey("auth.errors.user_mismatch")},
        {QStringLiteral("second-factor-required"), translationKey("auth.errors.second_factor_required")},
        {QStringLiteral("no-current-user"), translationKey("auth.errors.signed_out")},
        {QStringLiteral("not-implemented"), translationKey("auth.errors.not_available")},
    };
    // The match is exact and case-sensitive, and null stands for a code outside the table, which
    // forCode has to handle.
    return kKeys.value(code, nullptr);
}

} // namespace

QString AuthErrorText::forCode(const QString& code, const framework::Localisation& localisation,
                               const char* fallbackKey) {
    // For example, "timeout" gives the network text whatever the fallback is, while a code outside
    // the table gives the text of fallbackKey.
    const char* key = keyOf(code);
    return localisation.tr(key != nullptr ? key : fallbackKey);
}

QString AuthErrorText::forFailure(const std::exception& error, const framework::Localisation& localisation,
                                  const char* fallbackKey) {
    // The pointer form of the cast gives null for another type instead of throwing, so such
    // failures go on to errorTextForm. The fallback key plays no part for them.
    if (const auto* refusal = dynamic_cast<const framework::HostedServiceError*>(&error)) {
        return forCode(refusal->code(), localisation, fallbackKey);
    }
    return framework::errorTextForm(error);
}

} // namespace quorvantis::auth
