#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace quorvantis::backend {

struct BackendOptions {
    // Where the database and the signing key live; empty keeps everything in memory.
    std::filesystem::path dataDir;
    // Serves "/control/" for tests.
    bool controlEnabled = false;
    // The project id the hosted interfaces are addressed with and that ID tokens name.
    std::string projectId = "quorvantis-app";
    // The project's number, which the hosted token refresh answers with beside the project id.
    std::string projectNumber = "418304167152";
    // On by default, as on the hosted service: sign-in and reset replies never tell which addresses exist.
    bool emailEnumerationProtection = true;
    // The timestamp authority's display name in anchoring replies.
    std::string tsaProvider = "Quorvantis Local TSA";
    // A new user's credit balance: as many as the client assumes while it cannot read the real one.
    std::int64_t initialCredits = 10;
    // The loopback UDP port of the SNTP responder (0 picks a free one); -1 starts none.
    int sntpPort = -1;
    // The administrator's address, unless the configuration file names another.
    std::string administratorEmail = "admin@quorvantis.example";
    // A JSON file of the administrator and the stored forms of the re-verification codes; none accepts no
    // code until "/control/admin" sets some.
    std::filesystem::path adminConfigFile = {};
};

} // namespace quorvantis::backend
