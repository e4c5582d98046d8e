#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::notarisation {

// Stored texts, backend replies and every reader use the codes "secure_enclave", "strongbox", "tee",
// "none".
enum class SecurityLevel { secureEnclave, strongBox, tee, none };

QString securityLevelName(SecurityLevel level);
QString securityLevelCode(SecurityLevel level);
// The level whose code equals text exactly (case counts); none otherwise, nothing included.
SecurityLevel parseSecurityLevel(const std::optional<QString>& text);
// The "hardwareSecurityLevel" text of a reply object when it is exactly a level's code; nothing otherwise.
std::optional<QString> readHardwareSecurityLevel(const nlohmann::ordered_json& reply);

} // namespace quorvantis::notarisation
