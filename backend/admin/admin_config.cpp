/*
 * Turns a JSON object into the administrator's settings or refuses it as a whole. load checks the
 * file's kind and permission bits, parses its text and hands the result to fromJson, which judges
 * the members; a caller whose JSON is already parsed can use fromJson directly. A refusal is an
 * empty optional from fromJson and an exception from load.
 */
#include "admin/admin_config.h"

#include "auth/password_hasher.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorvantis::backend {

std::optional<AdminConfig> AdminConfig::fromJson(const nlohmann::json& body,
                                                 const std::string& defaultEmail) {
    if (!body.is_object()) {
        return std::nullopt;
    }
    AdminConfig config{{}, defaultEmail};
    const auto codes = body.find("verificationCodes");
    if (codes != body.end()) {
        if (!codes->is_array()) {
            return std::nullopt;
        }
        for (const nlohmann::json& form : *codes) {
            // The type is tested first because get<std::string>() throws on any other JSON type.
            // One bad form refuses the whole configuration instead of being skipped.
            if (!form.is_string() || !PasswordHasher::isStoredForm(form.get<std::string>())) {
                return std::nullopt;
            }
            config.verificationCodes.push_back(form.get<std::string>());
        }
    }
    const auto email = body.find("administratorEmail");
    if (email != body.end()) {
        if (!email->is_string() || email->get<std::string>().empty()) {
            return std::nullopt;
        }
        config.administratorEmail = email->get<std::string>();
    }
    return config;
}

AdminConfig AdminConfig::load(const std::filesystem::path& file, const std::string& defaultEmail) {
    using std::filesystem::perms;
    std::error_code error;
    const perms mode = std::filesystem::status(file, error).permissions();
    if (error || !std::filesystem::is_regular_file(file, error)) {
        throw std::runtime_error("cannot read the administrator configuration " + file.string());
    }
    // A single group or other bit is enough to refuse the file: 0640 leaves 040 under this mask,
    // 0600 leaves nothing.
    if ((mode & (perms::group_all | perms::others_all)) != perms::none) {
        throw std::runtime_error("the administrator configuration " + file.string() +
                                 " may be read by others: allow its owner only (chmod 600)");
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed text parses to a discarded value, which is no object, so
    // fromJson refuses it too.
    const nlohmann::json body = nlohmann::json::parse(text.str(), nullptr, false);
    const std::optional<AdminConfig> config = fromJson(body, defaultEmail);
    if (!in || !config) {
        throw std::runtime_error("the administrator configuration " + file.string() + " is malformed");
    }
    return *config;
}

} // namespace quorvantis::backend
