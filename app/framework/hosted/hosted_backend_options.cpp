/*
 * Builds the backend options and converts them to and from the CBOR map the plugins take. Options
 * start from the settings constants with empty base addresses; for a loopback http origin a copy
 * is made with each base address placed under that origin. Empty addresses are left out of the map
 * and read back as empty, so a round trip keeps their meaning.
 */
#include "hosted/hosted_backend_options.h"

#include "settings/app_settings.h"

#include <QUrl>

namespace quorvantis::framework {

namespace {

// A missing key or a value that is not a text reads as an empty string.
QString text(const QCborMap& map, const char* key) {
    return map.value(QLatin1String(key)).toString();
}

bool isLoopbackHost(const QString& host) {
    // QUrl's host has no brackets around an IPv6 address, so [::1] in an origin is compared here
    // as ::1.
    return host == QLatin1String("localhost") || host == QLatin1String("::1") ||
           host.startsWith(QLatin1String("127."));
}

} // namespace

HostedBackendOptions HostedBackendOptions::defaults() {
    using namespace settings;
    // The values are matched to the struct's fields by position, so this list must follow their
    // declared order. The six empty ones are the base addresses, identityToolkitUrl to
    // firestoreUrl.
    return {QString::fromLatin1(kBackendApiKey),
            QString::fromLatin1(kBackendAppId),
            QString::fromLatin1(kBackendSenderId),
            QString::fromLatin1(kBackendProjectId),
            QString::fromLatin1(kBackendAuthDomain),
            QString::fromLatin1(kBackendStorageBucket),
            {},
            {},
            {},
            {},
            {},
            {}};
}

HostedBackendOptions HostedBackendOptions::underOrigin(const QString& origin) const {
    QString base = origin;
    // Each path below starts with a slash, so trailing ones are cut first; an origin ending in
    // "8123//" would otherwise give three slashes in a row.
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    HostedBackendOptions options = *this;
    options.identityToolkitUrl = base + QStringLiteral("/identitytoolkit.googleapis.com");
    options.secureTokenUrl = base + QStringLiteral("/securetoken.googleapis.com");
    options.installationsUrl = base + QStringLiteral("/firebaseinstallations.googleapis.com");
    options.remoteConfigUrl = base + QStringLiteral("/firebaseremoteconfig.googleapis.com");
    options.appCheckUrl = base + QStringLiteral("/firebaseappcheck.googleapis.com");
    options.firestoreUrl = base + QStringLiteral("/firestore.googleapis.com");
    return options;
}

HostedBackendOptions HostedBackendOptions::forBackendOrigin(const QString& origin) const {
    const QUrl url(origin);
    // Both conditions must hold: an https origin, a host elsewhere or an empty origin leaves the
    // options as they are. QUrl gives scheme and host in lower case, so the spelling of "HTTP" or
    // "LOCALHOST" does not matter.
    return url.scheme() == QLatin1String("http") && isLoopbackHost(url.host()) ? underOrigin(origin) : *this;
}

HostedBackendOptions HostedBackendOptions::fromMap(const QCborMap& map) {
    // Filled by position as in defaults: a field added to the struct needs its entry at the same
    // place here and its key in toMap.
    return {text(map, "apiKey"),
            text(map, "appId"),
            text(map, "messagingSenderId"),
            text(map, "projectId"),
            text(map, "authDomain"),
            text(map, "storageBucket"),
            text(map, "identityToolkitUrl"),
            text(map, "secureTokenUrl"),
            text(map, "installationsUrl"),
            text(map, "remoteConfigUrl"),
            text(map, "appCheckUrl"),
            text(map, "firestoreUrl")};
}

QCborMap HostedBackendOptions::toMap() const {
    QCborMap map{{QStringLiteral("apiKey"), apiKey},
                 {QStringLiteral("appId"), appId},
                 {QStringLiteral("messagingSenderId"), messagingSenderId},
                 {QStringLiteral("projectId"), projectId},
                 {QStringLiteral("authDomain"), authDomain},
                 {QStringLiteral("storageBucket"), storageBucket}};
    // Pointers avoid copying the strings; they point into this object and are used only within
    // this call.
    const std::pair<const char*, const QString*> bases[] = {
        {"identityToolkitUrl", &identityToolkitUrl},
        {"secureTokenUrl", &secureTokenUrl},
        {"installationsUrl", &installationsUrl},
        {"remoteConfigUrl", &remoteConfigUrl},
        {"appCheckUrl", &appCheckUrl},
        {"firestoreUrl", &firestoreUrl},
    };
    for (const auto& [key, value] : bases) {
        // An absent key stands for the hosted service's own address, so an empty one is not
        // written. The six identifiers above are written even when empty.
        if (!value->isEmpty()) {
            map.insert(QLatin1String(key), *value);
        }
    }
    return map;
}

} // namespace quorvantis::framework
