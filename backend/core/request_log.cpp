#include "core/request_log.h"

namespace quorvantis::backend {

void RequestLog::record(const httplib::Request& request) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back({request.method, request.path, request.headers, request.body});
}

std::vector<RequestLog::Entry> RequestLog::to(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    std::vector<Entry> found;
    for (const Entry& entry : m_entries) {
        if (entry.path == path) {
            found.push_back(entry);
        }
    }
    return found;
}

} // namespace quorvantis::backend
