#pragma once

#include <QCborMap>
#include <QString>
#include <optional>

namespace quorvantis::framework {

// The signed-in user as the authentication plugin describes it.
struct HostedUser {
    QString uid;
    QString email;
    bool emailVerified = false;

    // Nothing for a null or malformed value (nobody signed in).
    static std::optional<HostedUser> fromValue(const QCborValue& value) {
        const QCborMap map = value.toMap();
        const QString uid = map.value(QStringLiteral("uid")).toString();
        if (uid.isEmpty()) {
            return std::nullopt;
        }
        return HostedUser{uid, map.value(QStringLiteral("email")).toString(),
                          map.value(QStringLiteral("emailVerified")).toBool()};
    }
    bool operator==(const HostedUser&) const = default;
};

} // namespace quorvantis::framework
