#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::notarisation {

// The fields copyWith may replace; one left empty keeps the folder's value, so no copy clears a parent.
struct LocalDirectoryChanges {
    std::optional<QString> name{};
    std::optional<QString> parentId{};
    std::optional<QString> colorHex{};
};

// One folder of the local proof explorer, on this machine only; a proof is in it when its directoryId
// equals id.
struct LocalDirectory {
    static constexpr char kDefaultColorHex[] = "#557A61";

    QString id;
    QString name;
    // None for a top-level folder.
    std::optional<QString> parentId;
    QString colorHex = QString::fromLatin1(kDefaultColorHex);
    // Creation time in milliseconds since the epoch.
    qint64 timestamp = 0;

    // Absent or null keys take their defaults (the timestamp: now); a value of the wrong kind fails with
    // a format error.
    static LocalDirectory fromMap(const nlohmann::ordered_json& map);
    // id, name, parentId (null when none), colorHex, timestamp, in that order.
    nlohmann::ordered_json toMap() const;
    // id and timestamp are always kept.
    LocalDirectory copyWith(const LocalDirectoryChanges& changes) const;

    bool operator==(const LocalDirectory&) const = default;
};

// The JSON text of the folder's map.
QString localDirectoryToJson(const LocalDirectory& directory);

} // namespace quorvantis::notarisation
