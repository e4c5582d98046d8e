#pragma once

#include <deque>
#include <httplib.h>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quorvantis::backend {

// The requests the service's own API and the ledger gateway answered through its routes (not those a fault
// answered), for tests that check what a client sent (headers and body) rather than what the service did with
// it. Only the last kMaxEntries (or the capacity given) are kept, each cut to a bounded size, and never a
// secret in the clear: an "Authorization" header and every "password" member of a JSON body are kept as
// their fingerprint, every "code" member to an /admin/ route as "***".
class RequestLog {
public:
    static constexpr std::size_t kMaxEntries = 200;
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
    static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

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

    explicit RequestLog(std::size_t capacity = kMaxEntries)
        : m_capacity(capacity) {}

    void record(const httplib::Request& request);
    // Every kept request to path, oldest first.
    std::vector<Entry> to(const std::string& path) const;

    // What the log keeps instead of a secret: "sha256:" and the secret's SHA-256 in hex, so a test can tell
    // which secret was sent without the log holding it.
    static std::string fingerprint(std::string_view secret);

private:
    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::deque<Entry> m_entries;
};

} // namespace quorvantis::backend
