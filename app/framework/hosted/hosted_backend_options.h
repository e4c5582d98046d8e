#pragma once

#include <QCborMap>
#include <QString>

namespace quorvantis::framework {

// The backend options handed to the backend plugins: the app's identifiers and where each hosted
// interface lives. Empty base addresses mean the hosted services' own.
struct HostedBackendOptions {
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

    // The installation's options from the settings unit, with the hosted services' addresses.
    static HostedBackendOptions defaults();
    // The same identifiers with every interface under one local origin, laid out as the local backend
    // serves them ("http://127.0.0.1:8123" -> ".../identitytoolkit.googleapis.com", ...).
    HostedBackendOptions underOrigin(const QString& origin) const;
    // underOrigin for a loopback http origin, else these options unchanged.
    HostedBackendOptions forBackendOrigin(const QString& origin) const;

    static HostedBackendOptions fromMap(const QCborMap& map);
    QCborMap toMap() const;
};

} // namespace quorvantis::framework
