#pragma once

#include "auth/challenge_store.h"
#include "auth/user_store.h"
#include "core/outbox.h"

#include <optional>
#include <string>

namespace quorvantis::backend {

// The SMS second factor at sign-in, shared by the hosted interface and the service's own endpoints. The
// code only ever goes to the phone of the factor enrolled on the account.
class SmsSignIn {
public:
    enum class Error {
        none,
        invalidPending,
        expiredPending,
        unknownFactor,
        invalidSession,
        expiredSession,
        wrongCode
    };

    SmsSignIn(UserStore& users, ChallengeStore& challenges, Outbox& outbox);

    // The pending credential handed out after a correct password.
    std::string begin(const std::string& uid);
    // Sends a code to the factor; the session id that the code is checked against.
    std::optional<std::string> sendCode(const std::string& pendingCredential, const std::string& enrollmentId,
                                        Error& error);
    // The user id once the code matches; the pending credential and the session are used up.
    std::optional<std::string> verify(const std::string& pendingCredential, const std::string& session,
                                      const std::string& code, Error& error);
    // The text the hosted interface puts in its error body.
    static std::string message(Error error);

    static constexpr int kMaxAttempts = 5;

private:
    UserStore& m_users;
    ChallengeStore& m_challenges;
    Outbox& m_outbox;
};

} // namespace quorvantis::backend
