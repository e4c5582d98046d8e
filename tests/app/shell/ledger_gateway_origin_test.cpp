/*
 * Checks which ledger gateway address comes out of the environment text: https addresses and http
 * ones on the local machine are kept without trailing slashes, and the other rows fall back to the
 * public gateway.
 */
#include "config/environment.h"
#include "shell/backend/ledger_gateway_origin.h"

#include <gtest/gtest.h>

using quorvantis::framework::Environment;
using quorvantis::shell::ledgerGatewayOrigin;

namespace {
namespace QV_UNIT_ID {

TEST(LedgerGatewayOrigin, ReadsTheSettingAndFallsBackToThePublicGateway) {
    const QString publicGateway = QStringLiteral("https://arweave.net");
    // The two loopback rows and the gw.example row share the http scheme, so it is the host that
    // decides whether http is accepted.
    const struct {
        const char* name;
        // nullopt stands for having no environment at all, while text without the key still makes
        // an Environment; both must lead to the fallback.
        std::optional<QString> envText;
        QString expected;
    } cases[] = {
        {"no environment file", std::nullopt, publicGateway},
        {"key absent", QStringLiteral("VEK_BACKEND_URL=https://api.example"), publicGateway},
        {"https with trailing slashes", QStringLiteral("LEDGER_GATEWAY_URL= https://gw.example/path// "),
         QStringLiteral("https://gw.example/path")},
        {"loopback http", QStringLiteral("LEDGER_GATEWAY_URL=http://127.0.0.1:5123/ledger/"),
         QStringLiteral("http://127.0.0.1:5123/ledger")},
        {"localhost http", QStringLiteral("LEDGER_GATEWAY_URL=http://localhost:8/ledger"),
         QStringLiteral("http://localhost:8/ledger")},
        {"http off the machine", QStringLiteral("LEDGER_GATEWAY_URL=http://gw.example"), publicGateway},
        {"another scheme", QStringLiteral("LEDGER_GATEWAY_URL=ftp://gw.example"), publicGateway},
        {"empty", QStringLiteral("LEDGER_GATEWAY_URL="), publicGateway},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<Environment> environment =
            row.envText ? std::optional(Environment::parse(*row.envText)) : std::nullopt;
        EXPECT_EQ(ledgerGatewayOrigin(environment), row.expected);
    }
}

} // namespace QV_UNIT_ID
} // namespace
