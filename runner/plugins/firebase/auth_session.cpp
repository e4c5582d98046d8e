/*
 * Turns a session into the map shown to the module, and into JSON bytes and back. serialize and
 * deserialize must agree on every key and value type.
 */
#include "auth_session.h"

#include <QJsonDocument>

namespace quorvantis::runner::firebase {

QCborMap AuthSession::userMap() const {
    return {{QStringLiteral("uid"), uid},
            {QStringLiteral("email"), email},
            {QStringLiteral("emailVerified"), emailVerified}};
}

QByteArray AuthSession::serialize() const {
    // The expiry is written as text and read back as text; a JSON number under that key would come
    // back as 0.
    const QJsonObject object{{QStringLiteral("uid"), uid},
                             {QStringLiteral("email"), email},
                             {QStringLiteral("emailVerified"), emailVerified},
                             {QStringLiteral("idToken"), idToken},
                             {QStringLiteral("refreshToken"), refreshToken},
                             {QStringLiteral("expiresAtMs"), QString::number(expiresAtMs)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<AuthSession> AuthSession::deserialize(const QByteArray& bytes) {
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    // The values follow the order in which the struct declares its fields. Four of them are texts,
    // so swapping two would still compile.
    AuthSession session{object.value(QStringLiteral("uid")).toString(),
                        object.value(QStringLiteral("email")).toString(),
                        object.value(QStringLiteral("emailVerified")).toBool(),
                        object.value(QStringLiteral("idToken")).toString(),
                        object.value(QStringLiteral("refreshToken")).toString(),
                        object.value(QStringLiteral("expiresAtMs")).toString().toLongLong()};
    // Bytes that are not a JSON object give empty texts and end here. A session lacking only its
    // ID token or expiry is still accepted.
    if (session.uid.isEmpty() || session.refreshToken.isEmpty()) {
        return std::nullopt;
    }
    return session;
}

} // namespace quorvantis::runner::firebase
