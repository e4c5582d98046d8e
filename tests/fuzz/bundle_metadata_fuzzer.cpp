// The decrypted text of a proof's backup: a BundleMetadata (its record map included) or a format or
// type error, and the metadata read back from its own map is the same.
#include "errors/app_exception.h"
#include "fuzz_input.h"
#include "notarisation/models/notarisation_record.h"
#include "vault/records/bundle_metadata.h"
#include "vault/records/decrypted_json_object.h"

using namespace quorvantis;
using vault::BundleMetadata;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BundleMetadata metadata;
    try {
        metadata =
            BundleMetadata::fromMap(vault::decryptedJsonObject(QString::fromUtf8(fuzz::bytesOf(data, size))));
    } catch (const framework::AppException&) {
        return 0;
    }
    fuzz::require(BundleMetadata::fromMap(metadata.toMap()) == metadata, "a backup survives its own map");
    if (metadata.notarisationMap) {
        try {
            notarisation::NotarisationRecord::fromMap(*metadata.notarisationMap);
        } catch (const framework::AppException&) {
        }
    }
    return 0;
}
