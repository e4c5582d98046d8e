/*
 * Looks up hardware security levels in one table, by level for the name or code and by code for
 * the level. Unknown text ends differently on the two reading paths: parseSecurityLevel falls back
 * to none, while readHardwareSecurityLevel gives no value, so a caller can tell an unusable reply
 * from a real "none".
 */
#include "notarisation/models/security_level.h"

#include "notarisation/models/level_row.h"

#include <array>

namespace quorvantis::notarisation {
namespace {

using SecurityRow = detail::LevelRow<SecurityLevel>;
// Name and code differ for the first two levels, so one cannot stand in for the other.
constexpr std::array<SecurityRow, 4> kSecurityRows{{
    {SecurityLevel::secureEnclave, "secureEnclave", "secure_enclave"},
    {SecurityLevel::strongBox, "strongBox", "strongbox"},
    {SecurityLevel::tee, "tee", "tee"},
    {SecurityLevel::none, "none", "none"},
}};
constexpr std::span<const SecurityRow> kSecurityTable{kSecurityRows};

} // namespace

QString securityLevelName(SecurityLevel level) {
    return QString::fromLatin1(detail::rowOf(kSecurityTable, level).name);
}

QString securityLevelCode(SecurityLevel level) {
    return QString::fromLatin1(detail::rowOf(kSecurityTable, level).code);
}

SecurityLevel parseSecurityLevel(const std::optional<QString>& text) {
    return detail::levelFromCode(kSecurityTable, text, SecurityLevel::none);
}

std::optional<QString> readHardwareSecurityLevel(const nlohmann::ordered_json& reply) {
    return detail::codeInReply(kSecurityTable, reply, "hardwareSecurityLevel");
}

} // namespace quorvantis::notarisation
