#pragma once

#include "notarisation/capture/arweave_block.h"
#include "notarisation/capture/arweave_gateway_client.h"

#include <QFuture>
#include <memory>
#include <optional>

namespace quorvantis::notarisation {

// The one block fetch of a capture screen: started once, its result kept for as long as the fetcher.
class ArweaveBlockFetcher {
public:
    explicit ArweaveBlockFetcher(std::shared_ptr<ArweaveGatewayClient> client);

    // Starts the fetch; a second call does nothing.
    void startBlockFetch();
    // The pending result, none before startBlockFetch; it finishes with a block or with none, never with a
    // failure, also when the fetcher is gone by then.
    const std::optional<QFuture<std::optional<ArweaveBlock>>>& pendingResult() const { return m_pending; }

private:
    std::shared_ptr<ArweaveGatewayClient> m_client;
    std::optional<QFuture<std::optional<ArweaveBlock>>> m_pending;
};

} // namespace quorvantis::notarisation
