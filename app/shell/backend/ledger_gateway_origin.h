#pragma once

#include "config/environment.h"

#include <QString>
#include <optional>

namespace quorvantis::shell {

// The ledger gateway that raw transaction data is read from: ".env" LEDGER_GATEWAY_URL, trimmed and
// without trailing "/". Absent, or neither https nor http to a loopback host, it is the public gateway,
// so a mistyped setting never sends a transaction id in the clear.
QString ledgerGatewayOrigin(const std::optional<framework::Environment>& environment);

} // namespace quorvantis::shell
