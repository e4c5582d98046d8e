#pragma once

#include <httplib.h>
#include <mutex>
#include <string>
#include <vector>

namespace quorvantis::backend {

// The requests the service's own API answered through its routes (not those a fault answered), for tests that
// check what a client sent (headers and body) rather than what the service did with it.
class RequestLog {
public:
    struct Entry {
        std::string method;
        std::string path;
        httplib::Headers headers;
        std::string body;

        bool hasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
        std::string header(const std::string& name) const {
            const auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
    };

    void record(const httplib::Request& request);
    // Every request to path so far, oldest first.
    std::vector<Entry> to(const std::string& path) const;

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace quorvantis::backend
