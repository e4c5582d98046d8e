/*
 * Converts a folder's content between its JSON object and typed fields, with the same defaults for
 * a missing key as for a fresh value.
 */
#include "vault/records/directory_metadata.h"

#include "vault/records/record_field_reader.h"

namespace quorvantis::vault {

DirectoryMetadata DirectoryMetadata::fromMap(const nlohmann::ordered_json& map) {
    DirectoryMetadata metadata;
    metadata.name = RecordFieldReader::text(map, "name");
    // A missing colour falls back to the same constant as the member's initialiser, so both paths
    // give "#557A61".
    metadata.colorHex = RecordFieldReader::text(map, "colorHex", QString::fromLatin1(kDefaultColour));
    metadata.bundleIds = RecordFieldReader::texts(map, "bundleIds");
    return metadata;
}

nlohmann::ordered_json DirectoryMetadata::toMap() const {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["name"] = name.toStdString();
    map["colorHex"] = colorHex.toStdString();
    // Starting from an array makes an empty folder write [] and not leave the key out.
    map["bundleIds"] = nlohmann::ordered_json::array();
    for (const QString& id : bundleIds) {
        map["bundleIds"].push_back(id.toStdString());
    }
    return map;
}

QString DirectoryMetadata::toJson() const {
    return QString::fromStdString(toMap().dump());
}

} // namespace quorvantis::vault
