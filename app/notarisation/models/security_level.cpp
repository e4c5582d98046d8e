#include "notarisation/models/security_level.h"

#include "notarisation/models/level_row.h"

#include <array>

namespace quorvantis::notarisation {
namespace {

using Row = detail::LevelRow<SecurityLevel>;
constexpr std::array<Row, 4> kRows{{
    {SecurityLevel::secureEnclave, "secureEnclave", "secure_enclave"},
    {SecurityLevel::strongBox, "strongBox", "strongbox"},
    {SecurityLevel::tee, "tee", "tee"},
    {SecurityLevel::none, "none", "none"},
}};
constexpr std::span<const Row> kTable{kRows};

} // namespace

QString securityLevelName(SecurityLevel level) {
    return QString::fromLatin1(detail::rowOf(kTable, level).name);
}

QString securityLevelCode(SecurityLevel level) {
    return QString::fromLatin1(detail::rowOf(kTable, level).code);
}

SecurityLevel parseSecurityLevel(const std::optional<QString>& text) {
    return detail::levelFromCode(kTable, text, SecurityLevel::none);
}

std::optional<QString> readHardwareSecurityLevel(const nlohmann::ordered_json& reply) {
    return detail::codeInReply(kTable, reply, "hardwareSecurityLevel");
}

} // namespace quorvantis::notarisation
