#include "notarisation/capture/arweave_block_fetcher.h"

#include "tasks/start_detached.h"

#include <QPromise>

namespace quorvantis::notarisation {

namespace {

// Holds its own references, so the fetch finishes even when the screen and its fetcher are gone.
QCoro::Task<> fetchInto(std::shared_ptr<ArweaveGatewayClient> client,
                        std::shared_ptr<QPromise<std::optional<ArweaveBlock>>> promise) {
    std::optional<ArweaveBlock> block;
    try {
        block = co_await client->fetchArweaveInfo();
    } catch (const std::exception&) {
        block.reset();
    }
    promise->addResult(block);
    promise->finish();
}

} // namespace

ArweaveBlockFetcher::ArweaveBlockFetcher(std::shared_ptr<ArweaveGatewayClient> client)
    : m_client(std::move(client)) {}

void ArweaveBlockFetcher::startBlockFetch() {
    if (m_pending) {
        return;
    }
    auto promise = std::make_shared<QPromise<std::optional<ArweaveBlock>>>();
    promise->start();
    m_pending = promise->future();
    framework::startDetached(fetchInto(m_client, std::move(promise)));
}

} // namespace quorvantis::notarisation
