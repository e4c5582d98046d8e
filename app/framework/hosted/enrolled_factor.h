#pragma once

#include <QCborMap>
#include <QString>

namespace quorvantis::framework {

// One enrolled second factor of the signed-in user.
struct EnrolledFactor {
    QString uid;
    QString factorId;
    QString displayName;
    QString phoneNumber; // as the service shows it, partly hidden

    static EnrolledFactor fromMap(const QCborMap& map) {
        return {map.value(QStringLiteral("uid")).toString(), map.value(QStringLiteral("factorId")).toString(),
                map.value(QStringLiteral("displayName")).toString(),
                map.value(QStringLiteral("phoneNumber")).toString()};
    }
};

} // namespace quorvantis::framework
