/*
 * Opens the named library with dlopen and resolves four PAM functions into one shared table,
 * giving null unless all of them are found.
 */
#include "pam_library.h"

#include <dlfcn.h>

namespace quorvantis::runner {

namespace {

// Searches the global scope, which holds the library's symbols because load opens it with
// RTLD_GLOBAL.
template <typename Function> bool bind(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    return function != nullptr;
}

} // namespace

std::shared_ptr<const PamLibrary> PamLibrary::load(const std::string& soname) {
    // Kept loaded for the process: PAM's modules stay mapped from it.
    if (dlopen(soname.c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr) {
        return nullptr;
    }
    auto library = std::make_shared<PamLibrary>();
    // The chain stops at the first missing symbol, and the partly filled table is then dropped.
    const bool complete = bind(library->start, "pam_start") &&
                          bind(library->authenticate, "pam_authenticate") &&
                          bind(library->acctMgmt, "pam_acct_mgmt") && bind(library->end, "pam_end");
    return complete ? library : nullptr;
}

} // namespace quorvantis::runner
