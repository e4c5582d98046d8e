/*
 * Turns an encrypted backup into its content in three steps: decrypt, parse as a JSON object, read
 * the fields.
 */
#include "vault/records/decrypt_bundle_metadata.h"

#include "vault/records/decrypted_json_object.h"

namespace quorvantis::vault {

// The model and key are taken by value so the coroutine owns them while suspended; crypto and
// localisation are references and must outlive the task.
QCoro::Task<BundleMetadata> decryptBundleMetadata(EncryptedMetadataModel model,
                                                  const identity::MetadataCryptoService& crypto,
                                                  QByteArray key,
                                                  const framework::Localisation& localisation) {
    if (model.encryptedMetadata.isEmpty()) {
        BundleMetadata untitled;
        untitled.title = localisation.tr("ui.encrypted_metadata_model.sans_titre");
        co_return untitled;
    }
    const QString plain = co_await crypto.decryptMetadataString(model.encryptedMetadata, key);
    co_return BundleMetadata::fromMap(decryptedJsonObject(plain));
}

} // namespace quorvantis::vault
