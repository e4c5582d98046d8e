#pragma once

#include <memory>
#include <security/pam_appl.h>
#include <string>

namespace quorvantis::runner {

// The PAM entry points, loaded at run time: a machine without the library then offers no verification
// instead of refusing to start. They are looked up in the process's global scope, so a preloaded PAM
// (pam_wrapper in the tests) answers in place of the system's.
class PamLibrary {
public:
    using Start = int (*)(const char*, const char*, const struct pam_conv*, pam_handle_t**);
    using Step = int (*)(pam_handle_t*, int);
    using End = int (*)(pam_handle_t*, int);

    // None when the library cannot be loaded or lacks an entry point.
    static std::shared_ptr<const PamLibrary> load(const std::string& soname);

    Start start = nullptr;
    Step authenticate = nullptr;
    Step acctMgmt = nullptr;
    End end = nullptr;
};

} // namespace quorvantis::runner
