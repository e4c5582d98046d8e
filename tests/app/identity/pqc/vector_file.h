/*
 * Loads JSON test vectors from the shared directory and turns their hexadecimal strings into byte
 * vectors.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvantis::identity::testing {

inline nlohmann::json loadVectorFile(const std::string& name) {
    std::ifstream in(std::string(QV_SHARED_DIR) + "/testvectors/" + name);
    if (!in) {
        throw std::runtime_error("missing test vector file " + name);
    }
    return nlohmann::json::parse(in);
}

inline std::vector<std::uint8_t> hexBytes(const std::string& hex) {
    // The halving drops an odd last digit: "abc" gives the single byte 0xab.
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    }
    return bytes;
}

inline std::vector<std::uint8_t> hexField(const nlohmann::json& object, const char* key) {
    // An absent key gives no bytes instead of throwing, while a value that is not a string still
    // throws.
    return object.contains(key) ? hexBytes(object[key].get<std::string>()) : std::vector<std::uint8_t>{};
}

} // namespace quorvantis::identity::testing
