#pragma once

#include "network/http_body_reader.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace quorvantis::framework {

// One call: method, address, headers, body and, when the caller sets them, the time it may take as a
// whole and the longest stretch it may go without a byte moving either way (no limits otherwise).
struct HttpRequest {
    using Header = std::pair<QByteArray, QByteArray>;

    QByteArray method = "GET";
    QUrl url;
    QList<Header> headers;
    QByteArray body;
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<std::chrono::milliseconds> inactivityLimit;
    // When set, the body goes through it as it arrives and the response's body stays empty.
    std::shared_ptr<HttpBodyReader> bodyReader = nullptr;

    static HttpRequest get(QUrl url) { return {"GET", std::move(url), {}, {}, std::nullopt, std::nullopt}; }
    // A body of JSON text, with "Content-Type: application/json" unless the headers name another.
    static HttpRequest json(QByteArray method, QUrl url, const nlohmann::ordered_json& body) {
        const std::string text = body.dump();
        return {std::move(method), std::move(url), {}, QByteArray(text.data(), qsizetype(text.size())),
                std::nullopt,      std::nullopt};
    }

    // An empty value is still sent; Qt would drop a null one.
    HttpRequest withHeader(QByteArray name, QByteArray value) && {
        headers.append({std::move(name), value.isNull() ? QByteArray("") : std::move(value)});
        return std::move(*this);
    }
    HttpRequest withTimeout(std::chrono::milliseconds limit) && {
        timeout = limit;
        return std::move(*this);
    }
    // A slow transfer may go on for as long as it takes; one that stalls this long fails.
    HttpRequest withInactivityLimit(std::chrono::milliseconds limit) && {
        inactivityLimit = limit;
        return std::move(*this);
    }
    HttpRequest withBodyReader(std::shared_ptr<HttpBodyReader> reader) && {
        bodyReader = std::move(reader);
        return std::move(*this);
    }
};

} // namespace quorvantis::framework
