#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quorvantis::backend {

// Who the administrator is and the stored forms (PasswordHasher's) of the codes that re-verify them.
struct AdminConfig {
    std::vector<std::string> verificationCodes;
    std::string administratorEmail;

    // {"verificationCodes": [forms], "administratorEmail"}; a missing address keeps defaultEmail. Nothing
    // when a member has the wrong type or a form is malformed.
    static std::optional<AdminConfig> fromJson(const nlohmann::json& body, const std::string& defaultEmail);
    // The same from a file that only its owner may read. Fails naming the file, never its content.
    static AdminConfig load(const std::filesystem::path& file, const std::string& defaultEmail);
};

} // namespace quorvantis::backend
