#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace quorvantis::billing {

// Credits one deposit consumed, as one element of "consumptions".
struct CreditConsumption {
    QString title;
    // The screens compare it with "fullArchive".
    QString anchoringType;
    double cost = 0;
    // Milliseconds since the Unix epoch.
    qint64 timestamp = 0;

    // untitled: the title of a deposit that has none, in the language of the moment. "id" and
    // "fileName" must be texts and "size" an integer when present, though none of them is kept.
    static CreditConsumption fromMap(const nlohmann::ordered_json& map, const QString& untitled);

    bool operator==(const CreditConsumption&) const = default;
};

} // namespace quorvantis::billing
