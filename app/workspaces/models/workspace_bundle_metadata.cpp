/*
 * Converts the clear metadata of a shared proof to and from JSON. Reading goes field by field and
 * separates required texts, which fall back to a default, from optional ones, which stay unset.
 * Writing builds an ordered map, and the JSON text is produced from that map, so a new field has
 * to be added to both the reading and the writing function.
 */
#include "workspaces/models/workspace_bundle_metadata.h"

#include "errors/type_error.h"
#include "vault/records/record_field_reader.h"

namespace quorvantis::workspaces {

using nlohmann::ordered_json;
using vault::RecordFieldReader;

namespace {

// Absent and null both give nothing, while any other value that is not an object, such as an array
// or a text, throws with the key's name. The object is returned as a copy, independent of the
// source map.
std::optional<ordered_json> optionalObject(const ordered_json& map, const char* key) {
    const auto entry = map.find(key);
    if (entry == map.end() || entry->is_null()) {
        return std::nullopt;
    }
    if (!entry->is_object()) {
        throw framework::TypeError(
            QStringLiteral("Champ « %1 » : objet attendu.").arg(QString::fromLatin1(key)));
    }
    return *entry;
}

ordered_json textList(const QStringList& texts) {
    // Starting from an explicit array makes an empty list come out as [] rather than null.
    ordered_json list = ordered_json::array();
    for (const QString& text : texts) {
        list.push_back(text.toStdString());
    }
    return list;
}

} // namespace

WorkspaceBundleMetadata workspaceBundleMetadataFromMap(const ordered_json& map) {
    WorkspaceBundleMetadata metadata;
    metadata.title = RecordFieldReader::text(map, "title");
    metadata.description = RecordFieldReader::text(map, "description");
    metadata.tags = RecordFieldReader::texts(map, "tags");
    metadata.authorUid = RecordFieldReader::text(map, "authorUid");
    metadata.authorEmail = RecordFieldReader::optionalText(map, "authorEmail");
    metadata.filePassword = RecordFieldReader::optionalText(map, "filePassword");
    metadata.notarisationMap = optionalObject(map, "notarisationMap");
    metadata.directoryId = RecordFieldReader::optionalText(map, "directoryId");
    return metadata;
}

ordered_json workspaceBundleMetadataToMap(const WorkspaceBundleMetadata& metadata) {
    ordered_json map = ordered_json::object();
    map["title"] = metadata.title.toStdString();
    map["description"] = metadata.description.toStdString();
    map["tags"] = textList(metadata.tags);
    map["authorUid"] = metadata.authorUid.toStdString();
    // An unset field leaves no key at all, so reading the map again gives an unset field and not
    // an empty text.
    if (metadata.authorEmail) {
        map["authorEmail"] = metadata.authorEmail->toStdString();
    }
    if (metadata.filePassword) {
        map["filePassword"] = metadata.filePassword->toStdString();
    }
    if (metadata.notarisationMap) {
        map["notarisationMap"] = *metadata.notarisationMap;
    }
    if (metadata.directoryId) {
        map["directoryId"] = metadata.directoryId->toStdString();
    }
    return map;
}

QString workspaceBundleMetadataToJson(const WorkspaceBundleMetadata& metadata) {
    // The ordered map keeps insertion order, so the text lists its keys in the order written
    // above.
    return QString::fromStdString(workspaceBundleMetadataToMap(metadata).dump());
}

} // namespace quorvantis::workspaces
