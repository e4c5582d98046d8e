/*
 * Turns an encrypted cloud folder into its content by decrypting, parsing and reading the fields
 * in turn.
 */
#include "vault/records/decrypt_directory_metadata.h"

#include "vault/records/decrypted_json_object.h"

namespace quorvantis::vault {

// The by-value model and key live in the coroutine across the suspension, whereas crypto and
// localisation must be kept alive by the caller until the task ends.
QCoro::Task<DirectoryMetadata> decryptDirectoryMetadata(DirectoryModel model,
                                                        const identity::MetadataCryptoService& crypto,
                                                        QByteArray key,
                                                        const framework::Localisation& localisation) {
    if (model.encryptedMetadata.isEmpty()) {
        DirectoryMetadata untitled;
        untitled.name = localisation.tr("ui.directory_model.sans_titre");
        co_return untitled;
    }
    const QString plain = co_await crypto.decryptMetadataString(model.encryptedMetadata, key);
    co_return DirectoryMetadata::fromMap(decryptedJsonObject(plain));
}

} // namespace quorvantis::vault
