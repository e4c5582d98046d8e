/*
 * Derives the ledger gateway's origin from the optional environment setting and returns the
 * built-in one when that is absent or not an allowed address.
 */
#include "shell/backend/ledger_gateway_origin.h"

#include "network/url_policy.h"
#include "settings/app_settings.h"

#include <QUrl>

namespace quorvantis::shell {

QString ledgerGatewayOrigin(const std::optional<framework::Environment>& environment) {
    const QString fallback = QString::fromLatin1(framework::settings::kLedgerGatewayOrigin);
    const std::optional<QString> configured =
        environment ? environment->value(QStringLiteral("LEDGER_GATEWAY_URL")) : std::nullopt;
    // Trimmed before the loop, otherwise a trailing space would hide the slash.
    QString origin = configured.value_or(fallback).trimmed();
    while (origin.endsWith(QLatin1Char('/'))) {
        origin.chop(1);
    }
    return framework::isAllowedAddress(QUrl(origin)) ? origin : fallback;
}

} // namespace quorvantis::shell
