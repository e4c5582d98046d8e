/*
 * Reads the backend options out of a call's CBOR map, checks them, and writes them back under the
 * same keys. fromMap sends each base address through baseUrl, so the addresses it yields carry no
 * trailing slash; endpoint relies on that, as it joins base and path as plain text. toMap writes
 * every key that fromMap reads, so checked options survive a trip through a map unchanged.
 */
#include "hosted_options.h"

#include "hosted_error.h"

#include <QHostAddress>
#include <QUrlQuery>

namespace quorvantis::runner::firebase {

namespace {

// A missing key and a value that is not a string both come back as an empty string, so the callers
// treat the two alike, as absent.
QString text(const QCborMap& map, const char* key) {
    return map.value(QLatin1String(key)).toString();
}

QString baseUrl(const QCborMap& map, const char* key, const char* hosted) {
    QString value = text(map, key);
    if (value.isEmpty()) {
        return QString::fromLatin1(hosted);
    }
    while (value.endsWith(QLatin1Char('/'))) {
        value.chop(1);
    }
    const QUrl url(value, QUrl::StrictMode);
    const bool loopback = url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
    if (!url.isValid() || url.host().isEmpty() ||
        !(url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && loopback))) {
        throw HostedError(QStringLiteral("invalid-options"),
                          QStringLiteral("Base address %1 must be HTTPS, or HTTP to a loopback host.")
                              .arg(QLatin1String(key)));
    }
    return value;
}

} // namespace

HostedOptions HostedOptions::fromMap(const QCborMap& map) {
    HostedOptions options{text(map, "apiKey"),
                          text(map, "appId"),
                          text(map, "messagingSenderId"),
                          text(map, "projectId"),
                          text(map, "authDomain"),
                          text(map, "storageBucket"),
                          baseUrl(map, "identityToolkitUrl", "https://identitytoolkit.googleapis.com"),
                          baseUrl(map, "secureTokenUrl", "https://securetoken.googleapis.com"),
                          baseUrl(map, "installationsUrl", "https://firebaseinstallations.googleapis.com"),
                          baseUrl(map, "remoteConfigUrl", "https://firebaseremoteconfig.googleapis.com"),
                          baseUrl(map, "appCheckUrl", "https://firebaseappcheck.googleapis.com"),
                          baseUrl(map, "firestoreUrl", "https://firestore.googleapis.com")};
    // Only these three identifiers are required; the sender id, auth domain and storage bucket may
    // stay empty. The base addresses were checked while the struct was filled, so a bad address is
    // reported before a missing identifier.
    if (options.apiKey.isEmpty() || options.appId.isEmpty() || options.projectId.isEmpty()) {
        throw HostedError(QStringLiteral("invalid-options"),
                          QStringLiteral("The backend options need apiKey, appId and projectId."));
    }
    return options;
}

QCborMap HostedOptions::toMap() const {
    return {{QStringLiteral("apiKey"), apiKey},
            {QStringLiteral("appId"), appId},
            {QStringLiteral("messagingSenderId"), messagingSenderId},
            {QStringLiteral("projectId"), projectId},
            {QStringLiteral("authDomain"), authDomain},
            {QStringLiteral("storageBucket"), storageBucket},
            {QStringLiteral("identityToolkitUrl"), identityToolkitUrl},
            {QStringLiteral("secureTokenUrl"), secureTokenUrl},
            {QStringLiteral("installationsUrl"), installationsUrl},
            {QStringLiteral("remoteConfigUrl"), remoteConfigUrl},
            {QStringLiteral("appCheckUrl"), appCheckUrl},
            {QStringLiteral("firestoreUrl"), firestoreUrl}};
}

QUrl HostedOptions::endpoint(const QString& base, const QString& path) const {
    QUrl url(base + path);
    QUrlQuery query;
    // Encoded first because a bare "+" would stay as it is in the query and may be read as a
    // space: "a+b" has to travel as "a%2Bb".
    query.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(apiKey)));
    // Replaces any query the path brought along, so the path must not carry one of its own.
    url.setQuery(query);
    return url;
}

} // namespace quorvantis::runner::firebase
