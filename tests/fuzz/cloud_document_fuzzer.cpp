// The data of a cloud document as the channel brings it (CBOR): a proof's backup document, a folder
// document and the identity check read their fields or fail with a type error.
#include "errors/app_exception.h"
#include "fuzz_input.h"
#include "identity/models/identity_check.h"
#include "quorvantis/channels/codec_error.h"
#include "quorvantis/channels/standard_codec.h"
#include "vault/records/directory_model.h"
#include "vault/records/encrypted_metadata_model.h"

#include <QCborMap>

using namespace quorvantis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QCborMap document;
    try {
        document = channels::StandardCodec::decodeValue(fuzz::bytesOf(data, size)).toMap();
    } catch (const channels::CodecError&) {
        return 0;
    }
    try {
        const auto backup = vault::EncryptedMetadataModel::fromMap(document);
        fuzz::require(vault::EncryptedMetadataModel::fromMap(backup.toMap()) == backup,
                      "a backup document survives its own map");
    } catch (const framework::AppException&) {
    }
    try {
        vault::DirectoryModel::fromMap(document, QStringLiteral("fuzz-folder"));
    } catch (const framework::AppException&) {
    }
    try {
        identity::IdentityCheck::fromMap(document);
    } catch (const framework::AppException&) {
    }
    return 0;
}
