/*
 * Reads the NTP server from the settings and writes it back as host:port text. An unset, blank or
 * refused setting gives the built-in server without an error.
 */
#include "web_capture/services/ntp_server.h"

#include "settings/app_settings.h"

#include <QUrl>

namespace quorvantis::web_capture {

NtpServer NtpServer::fromEnvironment(const std::optional<framework::Environment>& environment) {
    const NtpServer fallback{QString::fromLatin1(framework::settings::kDefaultNtpHost),
                             framework::settings::kDefaultNtpPort};
    const std::optional<QString> configured =
        environment ? environment->value(QStringLiteral("NTP_SERVER")) : std::nullopt;
    if (!configured || configured->trimmed().isEmpty()) {
        return fallback;
    }
    // A URL's authority is exactly host[:port], brackets around an IPv6 address included.
    const QUrl url(QStringLiteral("ntp://") + configured->trimmed(), QUrl::StrictMode);
    // "host/x" is refused for its path and "host:0" for its port. Without a port, port() gives -1,
    // which passes here and becomes the default below.
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || url.hasQuery() ||
        !url.userInfo().isEmpty() || url.port() == 0) {
        return fallback;
    }
    return {url.host(), static_cast<quint16>(url.port(framework::settings::kDefaultNtpPort))};
}

QString NtpServer::authority() const {
    // url.host() drops the brackets of an IPv6 address; without them its colons would run into the
    // port.
    const QString shown = host.contains(u':') ? u'[' + host + u']' : host;
    return shown + u':' + QString::number(port);
}

} // namespace quorvantis::web_capture
