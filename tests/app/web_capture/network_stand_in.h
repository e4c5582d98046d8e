#pragma once

#include "backend_client.h"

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

} // namespace quorvantis::testing
