#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace quorvantis::workspaces {

// The decrypted content of a folder's encryptedMetadata.
struct WorkspaceDirectoryMetadata {
    static constexpr char kDefaultColorHex[] = "#557A61";

    QString name;
    QString colorHex = QString::fromLatin1(kDefaultColorHex);
    QStringList bundleIds;

    bool operator==(const WorkspaceDirectoryMetadata&) const = default;
};

// Absent or null keys take their defaults; an id that is not a text fails with a type error.
WorkspaceDirectoryMetadata workspaceDirectoryMetadataFromMap(const nlohmann::ordered_json& map);
// "name", "colorHex", "bundleIds".
nlohmann::ordered_json directoryMetadataToMap(const WorkspaceDirectoryMetadata& metadata);

} // namespace quorvantis::workspaces
