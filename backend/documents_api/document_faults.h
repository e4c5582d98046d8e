#pragma once

#include "documents/commit_request.h"
#include "documents/rest_error.h"

#include <mutex>
#include <string>
#include <vector>

namespace quorvantis::backend {

// Refusals tests set on document paths: every write of a client reaches one ":commit" route, so the
// request-path faults cannot single out a batch by what it writes.
class DocumentFaults {
public:
    // The next `count` commits that write a document whose path (relative to the database, such as
    // "workspaces/w1/auditLog/") starts with pathPrefix fail with code, writing nothing.
    void refuseCommits(std::string pathPrefix, int count,
                       RestError::Code code = RestError::Code::PermissionDenied);
    void clear();
    // Throws the error of the first fault the commit meets, counting that fault down.
    void check(const CommitRequest& request);

private:
    struct Fault {
        std::string pathPrefix;
        int remaining = 0;
        RestError::Code code = RestError::Code::PermissionDenied;
    };

    std::mutex m_mutex;
    std::vector<Fault> m_faults;
};

} // namespace quorvantis::backend
