#pragma once

#include "vault/records/directory_metadata.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace quorvantis::workspaces {

// The decrypted content of a folder's encryptedMetadata.
struct WorkspaceDirectoryMetadata {
    QString name;
    QString colorHex = QString::fromLatin1(vault::DirectoryMetadata::kDefaultColour);
    QStringList bundleIds;

    bool operator==(const WorkspaceDirectoryMetadata&) const = default;
};

// Absent or null keys take their defaults; an id that is not a text fails with a type error.
WorkspaceDirectoryMetadata workspaceDirectoryMetadataFromMap(const nlohmann::ordered_json& map);
// "name", "colorHex", "bundleIds".
nlohmann::ordered_json directoryMetadataToMap(const WorkspaceDirectoryMetadata& metadata);

} // namespace quorvantis::workspaces
