/*
 * Converts the content of a backup between its JSON object and typed fields. Reading keeps the
 * known keys only, so an unknown key does not survive a read followed by a write. Writing fills an
 * ordered object, so equal values give the same text.
 */
#include "vault/records/bundle_metadata.h"

#include "errors/type_error.h"
#include "vault/records/record_field_reader.h"

namespace quorvantis::vault {

BundleMetadata BundleMetadata::fromMap(const nlohmann::ordered_json& map) {
    BundleMetadata metadata;
    metadata.title = RecordFieldReader::text(map, "title");
    metadata.description = RecordFieldReader::text(map, "description");
    metadata.tags = RecordFieldReader::texts(map, "tags");
    metadata.directoryId = RecordFieldReader::optionalText(map, "directoryId");
    metadata.filePassword = RecordFieldReader::optionalText(map, "filePassword");
    const auto record = map.find("notarisationMap");
    // An explicit null counts as absent, so only a present value of another kind reaches the type
    // error.
    if (record != map.end() && !record->is_null()) {
        if (!record->is_object()) {
            throw framework::TypeError(QStringLiteral("Champ « notarisationMap » : objet attendu."));
        }
        metadata.notarisationMap = *record;
    }
    return metadata;
}

nlohmann::ordered_json BundleMetadata::toMap() const {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["title"] = title.toStdString();
    map["description"] = description.toStdString();
    // Set to an array before the loop so that a proof without tags writes [] and not a missing
    // key.
    map["tags"] = nlohmann::ordered_json::array();
    for (const QString& tag : tags) {
        map["tags"].push_back(tag.toStdString());
    }
    // Written even when unset, unlike the two keys below; the explicit JSON type lets both
    // branches of the conditional meet, with nullptr becoming a JSON null.
    map["directoryId"] = directoryId ? nlohmann::ordered_json(directoryId->toStdString()) : nullptr;
    if (filePassword) {
        map["filePassword"] = filePassword->toStdString();
    }
    if (notarisationMap) {
        map["notarisationMap"] = *notarisationMap;
    }
    return map;
}

QString BundleMetadata::toJson() const {
    return QString::fromStdString(toMap().dump());
}

} // namespace quorvantis::vault
