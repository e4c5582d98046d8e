/*
 * Builds a new map on each call, pairing parameter names with starting values under which
 * maintenance is off and the minimum build is 0.
 */
#include "shell/remote_config/remote_config_defaults.h"

namespace quorvantis::shell {

QCborMap remoteConfigDefaults() {
    QCborMap defaults;
    defaults.insert(QStringLiteral("maintenance_mode"), false);
    defaults.insert(QStringLiteral("stripe_live_mode"), false);
    defaults.insert(QStringLiteral("min_app_version"), QStringLiteral("1.0.0"));
    // Kept as an integer because minBuildNumberProvider reads this key with getInt, whereas the
    // version above is text.
    defaults.insert(QStringLiteral("min_build_number"), 0);
    defaults.insert(QStringLiteral("update_url_ios"), QString(QLatin1String("")));
    defaults.insert(QStringLiteral("update_url_android"), QString(QLatin1String("")));
    defaults.insert(QStringLiteral("update_url_macos"), QString(QLatin1String("")));
    defaults.insert(QStringLiteral("update_url_windows"), QString(QLatin1String("")));
    return defaults;
}

} // namespace quorvantis::shell
