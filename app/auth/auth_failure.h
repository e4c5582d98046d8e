#pragma once

#include <QString>
#include <optional>

namespace quorvantis::auth {

// Why a sign-in or sign-up did not give a user. The message is ready to show; the other fields are set
// only for the backend's second-factor challenge, which the second-factor screen completes.
struct AuthFailure {
    QString message;
    std::optional<QString> email;
    std::optional<QString> password;
    std::optional<QString> mfaPendingCredential;
    std::optional<QString> mfaEnrollmentId;
    std::optional<QString> phoneNumber;
    bool isRestMfa = false;

    static AuthFailure withMessage(QString message) {
        AuthFailure failure;
        failure.message = std::move(message);
        return failure;
    }
    bool operator==(const AuthFailure&) const = default;
};

} // namespace quorvantis::auth
