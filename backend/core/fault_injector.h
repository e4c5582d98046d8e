#pragma once

#include <httplib.h>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvantis::backend {

// Faults the control interface sets on a path for its next requests, applied before any route runs.
class FaultInjector {
public:
    struct Fault {
        std::string pathPrefix;
        int status = 0;         // replies with this status and an error body; 0 keeps the real reply
        int delayMs = 0;        // waits before anything else happens
        bool malformed = false; // a 200 reply whose body is not JSON
        bool drop = false;      // the reply ends before its body
        int remaining = 1;
        std::string body;        // with a status: this body instead of the service's error body
        std::string contentType; // of that body; JSON when empty
    };

    void add(Fault fault);
    void clear();
    // What the server's pre-routing handler returns: handled when a fault answered the request.
    httplib::Server::HandlerResponse apply(const httplib::Request& request, httplib::Response& response);

private:
    std::optional<Fault> take(const std::string& path);

    std::mutex m_mutex;
    std::vector<Fault> m_faults;
};

} // namespace quorvantis::backend
