#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace quorvantis::runner::firebase {

// The signed-in user and the tokens that keep the session alive; kept in secure storage between runs.
struct AuthSession {
    QString uid;
    QString email;
    bool emailVerified = false;
    QString idToken;
    QString refreshToken;
    qint64 expiresAtMs = 0; // when the ID token stops being accepted

    // What the module sees of the user: never the tokens.
    QCborMap userMap() const;
    QByteArray serialize() const;
    // Nothing when the bytes are not a stored session.
    static std::optional<AuthSession> deserialize(const QByteArray& bytes);
};

} // namespace quorvantis::runner::firebase
