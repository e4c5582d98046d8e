/*
 * Maps each status to its stored name and back through one shared table, so the two directions
 * cannot drift apart. A status added to the enum needs a row there too, or it would be written as
 * "failed" and read back as that.
 */
#include "notarisation/models/notarisation_status.h"

#include <array>
#include <utility>

namespace quorvantis::notarisation {
namespace {

constexpr std::array<std::pair<NotarisationStatus, const char*>, 3> kNames{{
    {NotarisationStatus::pending, "pending"},
    {NotarisationStatus::anchored, "anchored"},
    {NotarisationStatus::failed, "failed"},
}};

} // namespace

QString notarisationStatusName(NotarisationStatus status) {
    for (const auto& [value, name] : kNames) {
        if (value == status) {
            return QString::fromLatin1(name);
        }
    }
    return QStringLiteral("failed");
}

NotarisationStatus notarisationStatusFromName(const QString& name) {
    for (const auto& [value, text] : kNames) {
        if (name == QLatin1String(text)) {
            return value;
        }
    }
    return NotarisationStatus::failed;
}

} // namespace quorvantis::notarisation
