/*
 * Carries the settings of an e-mail link as plain values and turns them into the CBOR map a plugin
 * call can take.
 */
#pragma once

#include <QCborMap>
#include <QString>

namespace quorvantis::framework {

// Where the hosted authentication's e-mail links continue, and how apps may open them.
struct ActionCodeSettings {
    QString url;
    QString androidPackageName;
    QString iOSBundleId;
    QString androidMinimumVersion;
    bool androidInstallApp = false;
    bool handleCodeInApp = false;

    // Every key is written even when its field was left alone: unset text goes out as an empty
    // string and an unset flag as false.
    QCborMap toMap() const {
        return {{QStringLiteral("url"), url},
                {QStringLiteral("androidPackageName"), androidPackageName},
                {QStringLiteral("iOSBundleId"), iOSBundleId},
                {QStringLiteral("androidMinimumVersion"), androidMinimumVersion},
                {QStringLiteral("androidInstallApp"), androidInstallApp},
                {QStringLiteral("handleCodeInApp"), handleCodeInApp}};
    }
};

} // namespace quorvantis::framework
