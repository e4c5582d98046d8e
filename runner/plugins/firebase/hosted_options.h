#pragma once

#include <QCborMap>
#include <QString>
#include <QUrl>

namespace quorvantis::runner::firebase {

// The backend options a call carries: the app's identifiers and the base address of every hosted
// interface, so the same plugins talk to the hosted services or to a local stand-in.
struct HostedOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString identityToolkitUrl;
    QString secureTokenUrl;
    QString installationsUrl;
    QString remoteConfigUrl;
    QString appCheckUrl;
    QString firestoreUrl;

    // Throws HostedError "invalid-options" when an identifier is missing or a base address is not HTTPS
    // (plain HTTP only to a loopback host). Absent base addresses take the hosted services' own.
    static HostedOptions fromMap(const QCborMap& map);
    QCborMap toMap() const;

    // base + path with "key" = the API key in the query.
    QUrl endpoint(const QString& base, const QString& path) const;
};

} // namespace quorvantis::runner::firebase
