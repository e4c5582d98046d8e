#pragma once

#include "identity/services/metadata_crypto_service.h"
#include "localisation/localisation.h"
#include "vault/records/bundle_metadata.h"
#include "vault/records/encrypted_metadata_model.h"

#include <QByteArray>
#include <QCoroTask>

namespace quorvantis::vault {

// The content of a backup: for an empty encryptedMetadata the translated untitled proof without tags,
// folder, password or record; otherwise the decrypted text read as a BundleMetadata object. Decryption,
// JSON and type failures reach the caller.
QCoro::Task<BundleMetadata> decryptBundleMetadata(EncryptedMetadataModel model,
                                                  const identity::MetadataCryptoService& crypto,
                                                  QByteArray key,
                                                  const framework::Localisation& localisation);

} // namespace quorvantis::vault
