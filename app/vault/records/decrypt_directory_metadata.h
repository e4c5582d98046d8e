#pragma once

#include "identity/services/metadata_crypto_service.h"
#include "localisation/localisation.h"
#include "vault/records/directory_metadata.h"
#include "vault/records/directory_model.h"

#include <QByteArray>
#include <QCoroTask>

namespace quorvantis::vault {

// The content of a cloud folder: for an empty encryptedMetadata the translated untitled folder in the
// default colour with no proofs; otherwise the decrypted text read as a DirectoryMetadata object.
// Decryption, JSON and type failures reach the caller.
QCoro::Task<DirectoryMetadata> decryptDirectoryMetadata(DirectoryModel model,
                                                        const identity::MetadataCryptoService& crypto,
                                                        QByteArray key,
                                                        const framework::Localisation& localisation);

} // namespace quorvantis::vault
