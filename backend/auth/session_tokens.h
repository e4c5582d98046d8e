#pragma once

#include "auth/user_store.h"
#include "core/backend_clock.h"
#include "core/database.h"
#include "core/token_signer.h"

#include <optional>
#include <string>

namespace quorvantis::backend {

// ID tokens (signed, one hour), refresh tokens (opaque, kept only as their SHA-256) and custom tokens.
class SessionTokens {
public:
    struct Session {
        std::string idToken;
        std::string refreshToken;
        std::int64_t expiresIn = 0;
    };
    struct IdTokenClaims {
        std::string uid;
        std::int64_t authTime = 0;
        std::string signInProvider;
    };
    enum class RefreshError { none, invalid, revoked, userGone, userDisabled };
    enum class IdTokenError { none, invalid, userDisabled };

    // The first factors a session can start with, as the ID token's "firebase" claim names them.
    static constexpr char kPasswordProvider[] = "password";
    static constexpr char kCustomProvider[] = "custom";

    SessionTokens(Database& db, const BackendClock& clock, const TokenSigner& signer, UserStore& users,
                  std::string projectId);

    // authTime is when the user last proved a credential; re-authentication checks look at it. Tokens of the
    // session, refreshed ones too, name signInProvider as its first factor.
    Session start(const UserRecord& user, std::int64_t authTime, const std::string& signInProvider);
    // A new ID token for a refresh token; the refresh token stays the same.
    std::optional<Session> refresh(const std::string& refreshToken, RefreshError& error, std::string& uid);
    // Nothing when the token is forged, expired, revoked, or its user is gone or disabled; error tells a
    // disabled user from the rest.
    std::optional<IdTokenClaims> verifyIdToken(const std::string& idToken,
                                               IdTokenError* error = nullptr) const;
    void revokeAll(const std::string& uid);

    std::string customToken(const std::string& uid) const;
    std::optional<std::string> verifyCustomToken(const std::string& token) const;

    static constexpr std::int64_t kIdTokenLifetime = 3600;
    static constexpr char kCustomTokenAudience[] =
        "https://identitytoolkit.googleapis.com/google.identity.identitytoolkit.v1.IdentityToolkit";

private:
    std::string idToken(const UserRecord& user, std::int64_t authTime,
                        const std::string& signInProvider) const;

    Database& m_db;
    const BackendClock& m_clock;
    const TokenSigner& m_signer;
    UserStore& m_users;
    std::string m_projectId;
};

} // namespace quorvantis::backend
