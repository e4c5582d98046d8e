/*
 * Lets queued faults answer requests ahead of the routes: apply takes the first fault whose prefix
 * matches, then delays, cuts off, garbles or replaces the reply. Faults are used up under the
 * mutex, so concurrent requests share one count, while the delay and the reply happen outside it.
 * A fault with only a delay returns Unhandled, and the real route still runs.
 */
#include "core/fault_injector.h"

#include "core/http_exchange.h"

#include <chrono>
#include <thread>

namespace quorvantis::backend {

void FaultInjector::add(Fault fault) {
    std::lock_guard lock(m_mutex);
    m_faults.push_back(std::move(fault));
}

void FaultInjector::clear() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

std::optional<FaultInjector::Fault> FaultInjector::take(const std::string& path) {
    std::lock_guard lock(m_mutex);
    // The earliest added match wins: a fault on "/a" hides a later one on "/a/b" until it is used
    // up.
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (path.rfind(it->pathPrefix, 0) == 0) {
            Fault fault = *it;
            // The count drops before the test, so a fault added with remaining 0 still fires once.
            if (--it->remaining <= 0) {
                m_faults.erase(it);
            }
            return fault;
        }
    }
    return std::nullopt;
}

httplib::Server::HandlerResponse FaultInjector::apply(const httplib::Request& request,
                                                      httplib::Response& response) {
    const auto fault = take(request.path);
    if (!fault) {
        return httplib::Server::HandlerResponse::Unhandled;
    }
    if (fault->delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    }
    // Drop outranks malformed, and malformed outranks status, when a fault sets several.
    if (fault->drop) {
        // Announces a body and then stops writing, so the peer sees the connection close mid-reply.
        response.set_content_provider(64, "application/json",
                                      [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return httplib::Server::HandlerResponse::Handled;
    }
    if (fault->malformed) {
        response.status = 200;
        response.set_content("{\"truncated\": ", "application/json");
        return httplib::Server::HandlerResponse::Handled;
    }
    if (fault->status != 0 && !fault->body.empty()) {
        response.status = fault->status;
        response.set_content(fault->body,
                             fault->contentType.empty() ? "application/json" : fault->contentType);
        return httplib::Server::HandlerResponse::Handled;
    }
    if (fault->status != 0) {
        http::replyServiceError(response, fault->status, "INJECTED_FAULT");
        return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

} // namespace quorvantis::backend
