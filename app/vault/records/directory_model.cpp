/*
 * Reads a folder document into its id and its still encrypted content; nothing is decrypted here.
 */
#include "vault/records/directory_model.h"

#include "vault/records/record_field_reader.h"

namespace quorvantis::vault {

DirectoryModel DirectoryModel::fromMap(const QCborMap& data, const QString& documentId) {
    DirectoryModel model;
    model.id = RecordFieldReader::text(data, "id", documentId);
    model.encryptedMetadata = RecordFieldReader::text(data, "encryptedMetadata");
    // These two reads are made for their type check alone, so their results are dropped.
    RecordFieldReader::optionalText(data, "parentId");
    RecordFieldReader::integer(data, "updatedAt", 0);
    return model;
}

} // namespace quorvantis::vault
