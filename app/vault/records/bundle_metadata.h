#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::vault {

// The decrypted content of a proof's backup.
struct BundleMetadata {
    QString title;
    QString description;
    // Free labels of other clients; carried over from the backup a new one replaces.
    QStringList tags;
    // A cloud folder (users/{uid}/directories), unrelated to the record's own local folder.
    std::optional<QString> directoryId;
    // The proof's archive password, when known.
    std::optional<QString> filePassword;
    // The whole proof record map, when one is attached.
    std::optional<nlohmann::ordered_json> notarisationMap;

    // Absent or null keys take their defaults; a value of the wrong kind (a tag that is not a text, a
    // record that is not an object) fails with a type error.
    static BundleMetadata fromMap(const nlohmann::ordered_json& map);
    // "title", "description", "tags", "directoryId" (null included), then "filePassword" and
    // "notarisationMap" only when present.
    nlohmann::ordered_json toMap() const;
    QString toJson() const;

    bool operator==(const BundleMetadata&) const = default;
};

} // namespace quorvantis::vault
