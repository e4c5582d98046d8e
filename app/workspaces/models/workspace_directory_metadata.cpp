/*
 * Converts a folder's clear metadata, with the ids of the proofs it holds, to and from an ordered
 * JSON map.
 */
#include "workspaces/models/workspace_directory_metadata.h"

#include "vault/records/record_field_reader.h"

namespace quorvantis::workspaces {

using nlohmann::ordered_json;
using vault::RecordFieldReader;

WorkspaceDirectoryMetadata workspaceDirectoryMetadataFromMap(const ordered_json& map) {
    WorkspaceDirectoryMetadata metadata;
    metadata.name = RecordFieldReader::text(map, "name");
    // The fallback is the same constant as the struct's own default, so a folder read without a
    // colour equals a newly built one.
    metadata.colorHex = RecordFieldReader::text(
        map, "colorHex", QString::fromLatin1(vault::DirectoryMetadata::kDefaultColour));
    metadata.bundleIds = RecordFieldReader::texts(map, "bundleIds");
    return metadata;
}

ordered_json directoryMetadataToMap(const WorkspaceDirectoryMetadata& metadata) {
    // Built as an explicit array, so a folder without proofs writes [] and not null.
    ordered_json ids = ordered_json::array();
    for (const QString& id : metadata.bundleIds) {
        ids.push_back(id.toStdString());
    }
    ordered_json map = ordered_json::object();
    map["name"] = metadata.name.toStdString();
    map["colorHex"] = metadata.colorHex.toStdString();
    map["bundleIds"] = std::move(ids);
    return map;
}

} // namespace quorvantis::workspaces
