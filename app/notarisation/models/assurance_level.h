#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::notarisation {

// Stored texts, backend replies and every reader use the codes "N1", "N2", "N3".
enum class AssuranceLevel { n1, n2, n3 };

QString assuranceLevelName(AssuranceLevel level);
QString assuranceLevelCode(AssuranceLevel level);
// The level whose code equals text exactly; n1 otherwise, nothing included.
AssuranceLevel parseAssuranceLevel(const std::optional<QString>& text);
// The "assuranceLevel" text of a reply object when it is exactly a level's code; nothing otherwise.
std::optional<QString> readAssuranceLevel(const nlohmann::ordered_json& reply);

} // namespace quorvantis::notarisation
