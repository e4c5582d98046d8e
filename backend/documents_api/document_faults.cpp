/*
 * Holds a mutex-guarded list of planned commit refusals. check goes through it in the order added
 * and throws for the first fault whose prefix starts the path of any written document.
 */
#include "document_faults.h"

namespace quorvantis::backend {

void DocumentFaults::refuseCommits(std::string pathPrefix, int count, RestError::Code code) {
    std::lock_guard lock(m_mutex);
    m_faults.push_back({std::move(pathPrefix), count, code});
}

void DocumentFaults::clear() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

void DocumentFaults::check(const CommitRequest& request) {
    std::lock_guard lock(m_mutex);
    for (auto fault = m_faults.begin(); fault != m_faults.end(); ++fault) {
        for (const DocumentWrite& write : request.writes) {
            if (write.document.relative().rfind(fault->pathPrefix, 0) != 0) {
                continue;
            }
            // Built before the erase, which would invalidate fault and its prefix. A count of 2
            // refuses two matching commits, one per call however many writes match.
            const RestError error(fault->code, "Refused by a test fault on " + fault->pathPrefix);
            if (--fault->remaining <= 0) {
                m_faults.erase(fault);
            }
            throw error;
        }
    }
}

} // namespace quorvantis::backend
