/*
 * Translates assurance levels to names and codes and back through one table, so a code written
 * here reads back as the same level.
 */
#include "notarisation/models/assurance_level.h"

#include "notarisation/models/level_row.h"

#include <array>

namespace quorvantis::notarisation {
namespace {

using Row = detail::LevelRow<AssuranceLevel>;
// Needs a row for each enumerator: rowOf falls back to the last row, so a level left out would be
// written as N3.
constexpr std::array<Row, 3> kRows{{
    {AssuranceLevel::n1, "n1", "N1"},
    {AssuranceLevel::n2, "n2", "N2"},
    {AssuranceLevel::n3, "n3", "N3"},
}};
constexpr std::span<const Row> kTable{kRows};

} // namespace

QString assuranceLevelName(AssuranceLevel level) {
    return QString::fromLatin1(detail::rowOf(kTable, level).name);
}

QString assuranceLevelCode(AssuranceLevel level) {
    return QString::fromLatin1(detail::rowOf(kTable, level).code);
}

AssuranceLevel parseAssuranceLevel(const std::optional<QString>& text) {
    return detail::levelFromCode(kTable, text, AssuranceLevel::n1);
}

// Gives the text, not the level, so a reply without a valid code stays distinct from N1.
std::optional<QString> readAssuranceLevel(const nlohmann::ordered_json& reply) {
    return detail::codeInReply(kTable, reply, "assuranceLevel");
}

} // namespace quorvantis::notarisation
