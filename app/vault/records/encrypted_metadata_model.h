#pragma once

#include <QCborMap>
#include <QString>

namespace quorvantis::vault {

// The backup document users/{uid}/bundles/{fileHash} of one proof: everything but its id is encrypted
// under the metadata key of the recovery phrase.
struct EncryptedMetadataModel {
    // The proof's fingerprint, equal to the document id.
    QString bundleId;
    // An encrypted string whose plain text is the JSON of one BundleMetadata; empty when there is none.
    QString encryptedMetadata;
    // Milliseconds since the epoch, by the writer's clock.
    qint64 updatedAt = 0;

    // From a document's data: absent or null fields take "", "" and 0; a field of another kind fails with
    // a type error. Other writers' fields are ignored.
    static EncryptedMetadataModel fromMap(const QCborMap& data);
    // Exactly "bundleId", "encryptedMetadata", "updatedAt", in this order.
    QCborMap toMap() const;

    bool operator==(const EncryptedMetadataModel&) const = default;
};

} // namespace quorvantis::vault
