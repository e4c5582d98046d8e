#pragma once

#include "backend_client.h"

#include <QElapsedTimer>
#include <algorithm>
#include <string>

namespace quorvantis::testing {

// The stand-in's options for the environment audit: its control interface and its SNTP responder.
inline backend::BackendOptions withSntp() {
    backend::BackendOptions options;
    options.controlEnabled = true;
    options.sntpPort = 0;
    return options;
}

// A fault on the IP echo's path, for its next request.
inline backend::FaultInjector::Fault ipFault(int status, int delayMs, std::string body,
                                             std::string contentType) {
    backend::FaultInjector::Fault fault;
    fault.pathPrefix = "/ip";
    fault.status = status;
    fault.delayMs = delayMs;
    fault.body = std::move(body);
    fault.contentType = std::move(contentType);
    return fault;
}

// How far a measured SNTP offset may be from the server's: half the round trip at most, which the time
// the whole exchange took as the test saw it bounds (a busy event loop only makes the reply look late),
// and never less than 5 ms.
inline double offsetTolerance(const QElapsedTimer& exchange) {
    return std::max(5.0, static_cast<double>(exchange.elapsed()) / 2.0 + 1.0);
}

} // namespace quorvantis::testing
