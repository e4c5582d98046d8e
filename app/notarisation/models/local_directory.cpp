/*
 * Converts a folder to and from its JSON map and makes changed copies of it. The keys in fromMap
 * and toMap must stay the same, since a misspelt one would silently read as its default.
 */
#include "notarisation/models/local_directory.h"

#include "notarisation/models/record_map_reader.h"

#include <QDateTime>

namespace quorvantis::notarisation {

LocalDirectory LocalDirectory::fromMap(const nlohmann::ordered_json& map) {
    const RecordMapReader reader(map);
    LocalDirectory directory;
    directory.id = reader.text("id", QString());
    directory.name = reader.text("name", QString());
    directory.parentId = reader.optionalText("parentId");
    directory.colorHex = reader.text("colorHex", QString::fromLatin1(kDefaultColorHex));
    // Without a stored timestamp, two reads of the same map can give different times and so
    // unequal folders.
    directory.timestamp = reader.integer("timestamp", QDateTime::currentMSecsSinceEpoch());
    return directory;
}

nlohmann::ordered_json LocalDirectory::toMap() const {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["id"] = id.toStdString();
    map["name"] = name.toStdString();
    // The key is written even for a top-level folder, with null, which reads back as no parent.
    map["parentId"] = parentId ? nlohmann::ordered_json(parentId->toStdString()) : nlohmann::ordered_json();
    map["colorHex"] = colorHex.toStdString();
    map["timestamp"] = timestamp;
    return map;
}

LocalDirectory LocalDirectory::copyWith(const LocalDirectoryChanges& changes) const {
    LocalDirectory copy = *this;
    copy.name = changes.name.value_or(name);
    // value_or would need a plain text to fall back on; this form lets a missing parent stay
    // missing.
    copy.parentId = changes.parentId ? changes.parentId : parentId;
    copy.colorHex = changes.colorHex.value_or(colorHex);
    return copy;
}

QString localDirectoryToJson(const LocalDirectory& directory) {
    return QString::fromStdString(directory.toMap().dump());
}

} // namespace quorvantis::notarisation
