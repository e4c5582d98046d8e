/*
 * Converts a key rotation between its struct and the CBOR map of its document. Both functions use
 * the same four key names, so a name changed in one must change in the other.
 */
#include "workspaces/models/workspace_rotation.h"

#include "vault/records/record_field_reader.h"

namespace quorvantis::workspaces {

using vault::RecordFieldReader;

WorkspaceRotation workspaceRotationFromMap(const QCborMap& data) {
    WorkspaceRotation rotation;
    rotation.fromVersion = RecordFieldReader::integer(data, "fromVersion", 0);
    rotation.toVersion = RecordFieldReader::integer(data, "toVersion", 0);
    rotation.encryptedWmk = RecordFieldReader::text(data, "encryptedWmk");
    rotation.previousEncryptedWmk = RecordFieldReader::optionalText(data, "previousEncryptedWmk");
    return rotation;
}

QCborMap workspaceRotationToMap(const WorkspaceRotation& rotation) {
    QCborMap map;
    map.insert(QStringLiteral("fromVersion"), rotation.fromVersion);
    map.insert(QStringLiteral("toVersion"), rotation.toVersion);
    map.insert(QStringLiteral("encryptedWmk"), rotation.encryptedWmk);
    // An absent value leaves the key out instead of storing a null. QCborMap keeps insertion
    // order, so the order of these inserts is the stored order.
    if (rotation.previousEncryptedWmk) {
        map.insert(QStringLiteral("previousEncryptedWmk"), *rotation.previousEncryptedWmk);
    }
    return map;
}

} // namespace quorvantis::workspaces
