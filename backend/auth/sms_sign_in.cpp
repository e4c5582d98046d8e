/*
 * Runs the second step of a sign-in as a chain of two short-lived challenges. begin() opens a
 * pending credential for a user, sendCode() trades it and a chosen factor for a session holding
 * the texted code, and verify() needs both to give back the user id. All progress lives in the
 * challenge store, so the calls must come in that order and within the lifetimes below.
 */
#include "auth/sms_sign_in.h"

#include <algorithm>

namespace quorvantis::backend {

namespace {

// The kind is part of each lookup, which keeps a pending credential and a session id from being
// accepted in each other's place.
constexpr char kPendingKind[] = "mfa_pending";
constexpr char kSessionKind[] = "sms_sign_in";
constexpr std::int64_t kPendingLifetime = 600;
constexpr std::int64_t kSessionLifetime = 300;

} // namespace

SmsSignIn::SmsSignIn(UserStore& users, ChallengeStore& challenges, Outbox& outbox)
    : m_users(users)
    , m_challenges(challenges)
    , m_outbox(outbox) {}

std::string SmsSignIn::begin(const std::string& uid) {
    return m_challenges.create(kPendingKind, uid, nlohmann::json::object(), kPendingLifetime);
}

std::optional<std::string> SmsSignIn::sendCode(const std::string& pendingCredential,
                                               const std::string& enrollmentId, Error& error) {
    const auto pending = m_challenges.find(kPendingKind, pendingCredential);
    if (!pending) {
        error = m_challenges.expired(kPendingKind, pendingCredential) ? Error::expiredPending
                                                                      : Error::invalidPending;
        return std::nullopt;
    }
    // Factors are read for the user of the pending credential, so an enrollment id from another
    // account ends as unknownFactor.
    const auto factors = m_users.factors(pending->uid);
    const auto factor = std::find_if(factors.begin(), factors.end(),
                                     [&](const SecondFactor& f) { return f.enrollmentId == enrollmentId; });
    if (factor == factors.end()) {
        error = Error::unknownFactor;
        return std::nullopt;
    }
    const std::string code = ChallengeStore::smsCode();
    // The session records which pending credential it was made for, and verify() compares the two.
    // The attempt count starts at 0 and lives with the code.
    const std::string session = m_challenges.create(
        kSessionKind, pending->uid, {{"pending", pendingCredential}, {"code", code}, {"attempts", 0}},
        kSessionLifetime);
    m_outbox.send(Outbox::Channel::sms, factor->phoneNumber, {{"purpose", "signIn"}, {"code", code}});
    error = Error::none;
    return session;
}

std::optional<std::string> SmsSignIn::verify(const std::string& pendingCredential, const std::string& session,
                                             const std::string& code, Error& error) {
    if (!m_challenges.find(kPendingKind, pendingCredential)) {
        error = m_challenges.expired(kPendingKind, pendingCredential) ? Error::expiredPending
                                                                      : Error::invalidPending;
        return std::nullopt;
    }
    auto challenge = m_challenges.find(kSessionKind, session);
    if (!challenge || challenge->data.value("pending", "") != pendingCredential) {
        // expiredSession is reported only when no live session was found and the store knows it as
        // expired. A live session that belongs to another pending credential counts as invalid.
        error = challenge || !m_challenges.expired(kSessionKind, session) ? Error::invalidSession
                                                                          : Error::expiredSession;
        return std::nullopt;
    }
    if (challenge->data.value("code", "") != code) {
        const int attempts = challenge->data.value("attempts", 0) + 1;
        // With a limit of 5, wrong codes one to four store the new count and the fifth consumes
        // the session, still answering wrongCode. The pending credential stays, so sendCode() can
        // open another session while it lives.
        if (attempts >= kMaxAttempts) {
            m_challenges.consume(session);
        } else {
            challenge->data["attempts"] = attempts;
            m_challenges.update(session, challenge->data);
        }
        error = Error::wrongCode;
        return std::nullopt;
    }
    // Both are used up on success, so the same code and credential cannot complete a second
    // sign-in.
    m_challenges.consume(session);
    m_challenges.consume(pendingCredential);
    error = Error::none;
    return challenge->uid;
}

// Error::none gives an empty text. With no default label, the compiler can warn when a new Error
// value is not handled here.
std::string SmsSignIn::message(Error error) {
    switch (error) {
    case Error::invalidPending:
        return "INVALID_PENDING_TOKEN";
    case Error::expiredPending:
        return "MISSING_OR_INVALID_NONCE : The pending credential has expired.";
    case Error::unknownFactor:
        return "MFA_ENROLLMENT_NOT_FOUND";
    case Error::invalidSession:
        return "INVALID_SESSION_INFO";
    case Error::expiredSession:
        return "SESSION_EXPIRED";
    case Error::wrongCode:
        return "INVALID_CODE";
    case Error::none:
        break;
    }
    return {};
}

} // namespace quorvantis::backend
