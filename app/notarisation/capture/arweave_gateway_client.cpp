/*
 * Asks the gateway for its current block and reduces the outcome to a block or none.
 * fetchArweaveInfo prepares the address, request sends it and catches failures, and blockOf checks
 * the reply.
 */
#include "notarisation/capture/arweave_gateway_client.h"

#include <QUrl>
#include <limits>

namespace quorvantis::notarisation {

namespace {

std::optional<ArweaveBlock> blockOf(const framework::HttpResponse& response) {
    if (response.statusCode != 200) {
        return std::nullopt;
    }
    // May throw on a malformed body; request catches that, as blockOf is called inside its try.
    const nlohmann::ordered_json info = response.jsonByContentType();
    if (!info.is_object()) {
        return std::nullopt;
    }
    const auto height = info.find("height");
    const auto current = info.find("current");
    // A height of 12 passes, while 12.0 or "12" does not. The type of "current" is tested before
    // get, which would throw on anything but text.
    if (height == info.end() || !height->is_number_integer() || current == info.end() ||
        !current->is_string() || current->get<std::string>().empty()) {
        return std::nullopt;
    }
    // An unsigned height beyond 64-bit signed range is no height this client can carry.
    if (height->is_number_unsigned() &&
        height->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())) {
        return std::nullopt;
    }
    return ArweaveBlock{height->get<qint64>(), QString::fromStdString(current->get<std::string>())};
}

} // namespace

ArweaveGatewayClient::ArweaveGatewayClient(std::optional<QString> gatewayUrl,
                                           std::chrono::milliseconds requestTimeout)
    : m_gatewayUrl(std::move(gatewayUrl))
    , m_requestTimeout(requestTimeout) {}

QCoro::Task<std::optional<ArweaveBlock>> ArweaveGatewayClient::fetchArweaveInfo() {
    QString base = m_gatewayUrl.value_or(QString()).trimmed();
    if (base.isEmpty()) {
        co_return std::nullopt;
    }
    // Removes all trailing slashes, so "host//" becomes "host" and the request goes to
    // "host/info".
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    co_return co_await request(base + QStringLiteral("/info"));
}

// Takes the address by value, so the coroutine owns it while suspended.
QCoro::Task<std::optional<ArweaveBlock>> ArweaveGatewayClient::request(QString url) {
    try {
        const framework::HttpResponse response =
            co_await m_http.send(framework::HttpRequest::get(QUrl(url)).withTimeout(m_requestTimeout));
        co_return blockOf(response);
    } catch (const std::exception&) {
        // No connection, a time-out, a refused address or a body that is not JSON: no block.
        co_return std::nullopt;
    }
}

} // namespace quorvantis::notarisation
