/*
 * Maps a backup document between its CBOR fields and a plain record, leaving the encrypted text
 * untouched in both directions. A missing "bundleId" is accepted as empty, so callers cannot take
 * a successful read as proof of an id.
 */
#include "vault/records/encrypted_metadata_model.h"

#include "vault/records/record_field_reader.h"

namespace quorvantis::vault {

EncryptedMetadataModel EncryptedMetadataModel::fromMap(const QCborMap& data) {
    EncryptedMetadataModel model;
    model.bundleId = RecordFieldReader::text(data, "bundleId");
    model.encryptedMetadata = RecordFieldReader::text(data, "encryptedMetadata");
    model.updatedAt = RecordFieldReader::integer(data, "updatedAt", 0);
    return model;
}

QCborMap EncryptedMetadataModel::toMap() const {
    QCborMap map;
    map.insert(QStringLiteral("bundleId"), bundleId);
    map.insert(QStringLiteral("encryptedMetadata"), encryptedMetadata);
    map.insert(QStringLiteral("updatedAt"), updatedAt);
    return map;
}

} // namespace quorvantis::vault
