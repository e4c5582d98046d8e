#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::workspaces {

// The decrypted content of a shared proof's encryptedMetadata.
struct WorkspaceBundleMetadata {
    QString title;
    QString description;
    QStringList tags;
    QString authorUid;
    std::optional<QString> authorEmail;
    // The password of the proof's encrypted archive.
    std::optional<QString> filePassword;
    // The proof's whole record map.
    std::optional<nlohmann::ordered_json> notarisationMap;
    // The folder of the shared vault; none is the root.
    std::optional<QString> directoryId;

    bool operator==(const WorkspaceBundleMetadata&) const = default;
};

// Absent or null keys take their defaults; a tag that is not a text, a record that is not an object or
// a text field of another kind fails with a type error.
WorkspaceBundleMetadata workspaceBundleMetadataFromMap(const nlohmann::ordered_json& map);
// The four first keys always, each optional one only when set.
nlohmann::ordered_json workspaceBundleMetadataToMap(const WorkspaceBundleMetadata& metadata);
// That map as JSON without spaces.
QString workspaceBundleMetadataToJson(const WorkspaceBundleMetadata& metadata);

} // namespace quorvantis::workspaces
