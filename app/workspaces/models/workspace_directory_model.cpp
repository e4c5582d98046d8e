/*
 * Converts a folder's document to and from CBOR, with its metadata left encrypted. The folder's
 * place in the tree is carried by its parent id alone.
 */
#include "workspaces/models/workspace_directory_model.h"

#include "vault/records/record_field_reader.h"
#include "workspaces/models/workspace_field_reader.h"

namespace quorvantis::workspaces {

using vault::RecordFieldReader;

WorkspaceDirectoryModel workspaceDirectoryFromMap(const QCborMap& data, const QString& documentId) {
    WorkspaceDirectoryModel directory;
    // The document id stands in only when the map gives none; writing the folder back then stores
    // it under "id".
    directory.id = RecordFieldReader::text(data, "id", documentId);
    directory.parentId = RecordFieldReader::optionalText(data, "parentId");
    directory.encryptedMetadata = RecordFieldReader::text(data, "encryptedMetadata");
    directory.updatedAt = millisecondsOf(data.value(QLatin1String("updatedAt")));
    return directory;
}

QCborMap workspaceDirectoryToMap(const WorkspaceDirectoryModel& directory) {
    QCborMap map;
    map.insert(QStringLiteral("id"), directory.id);
    // The key is written even without a parent, as an explicit null. Both branches are wrapped in
    // QCborValue so that the conditional has a single type.
    map.insert(QStringLiteral("parentId"),
               directory.parentId ? QCborValue(*directory.parentId) : QCborValue(QCborValue::Null));
    map.insert(QStringLiteral("encryptedMetadata"), directory.encryptedMetadata);
    map.insert(QStringLiteral("updatedAt"), timestampValueOfMilliseconds(directory.updatedAt));
    return map;
}

} // namespace quorvantis::workspaces
