#pragma once

#include <QCborMap>
#include <QDateTime>
#include <QString>
#include <optional>

namespace quorvantis::framework {

// One enrolled second factor of the signed-in user.
struct EnrolledFactor {
    QString uid;
    QString factorId;
    QString displayName;
    QString phoneNumber; // as the service gives it: whole, or partly hidden after some sign-ins
    std::optional<QDateTime> enrolledAt; // UTC; none when the service did not say

    static EnrolledFactor fromMap(const QCborMap& map) {
        const QCborValue timestamp = map.value(QStringLiteral("enrollmentTimestamp"));
        return {map.value(QStringLiteral("uid")).toString(), map.value(QStringLiteral("factorId")).toString(),
                map.value(QStringLiteral("displayName")).toString(),
                map.value(QStringLiteral("phoneNumber")).toString(),
                timestamp.isInteger()
                    ? std::optional(QDateTime::fromMSecsSinceEpoch(timestamp.toInteger(), Qt::UTC))
                    : std::nullopt};
    }
};

} // namespace quorvantis::framework
