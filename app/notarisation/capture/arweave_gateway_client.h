#pragma once

#include "network/http_client.h"
#include "notarisation/capture/arweave_block.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

namespace quorvantis::notarisation {

// Reads the current block from the ledger gateway named by ARWEAVE_GATEWAY_URL; there is no built-in
// gateway. One per process, with an HTTP client of its own.
class ArweaveGatewayClient {
public:
    static constexpr std::chrono::milliseconds kRequestTimeout{8000};

    explicit ArweaveGatewayClient(std::optional<QString> gatewayUrl,
                                  std::chrono::milliseconds requestTimeout = kRequestTimeout);

    const std::optional<QString>& gatewayUrl() const { return m_gatewayUrl; }
    std::chrono::milliseconds requestTimeout() const { return m_requestTimeout; }

    // GET <gateway without trailing "/">/info within the time limit; the block when the reply is 200 with
    // an integer "height" and a non-empty text "current". Never fails: anything else gives none, and an
    // unset or blank gateway sends nothing.
    QCoro::Task<std::optional<ArweaveBlock>> fetchArweaveInfo();

private:
    QCoro::Task<std::optional<ArweaveBlock>> request(QString url);

    framework::HttpClient m_http;
    std::optional<QString> m_gatewayUrl;
    std::chrono::milliseconds m_requestTimeout;
};

} // namespace quorvantis::notarisation
