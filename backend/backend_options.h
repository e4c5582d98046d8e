#pragma once

#include <filesystem>
#include <string>

namespace quorvantis::backend {

struct BackendOptions {
    // Where the database and the signing key live; empty keeps everything in memory.
    std::filesystem::path dataDir;
    // Serves "/control/" for tests.
    bool controlEnabled = false;
    // The project id the hosted interfaces are addressed with and that ID tokens name.
    std::string projectId = "quorvantis-local";
};

} // namespace quorvantis::backend
