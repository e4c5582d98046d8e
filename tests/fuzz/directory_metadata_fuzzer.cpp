// The decrypted text of a cloud folder: a DirectoryMetadata or a format or type error, and the folder
// read back from its own map is the same.
#include "errors/app_exception.h"
#include "fuzz_input.h"
#include "vault/records/decrypted_json_object.h"
#include "vault/records/directory_metadata.h"

using namespace quorvantis;
using vault::DirectoryMetadata;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DirectoryMetadata metadata;
    try {
        metadata = DirectoryMetadata::fromMap(
            vault::decryptedJsonObject(QString::fromUtf8(fuzz::bytesOf(data, size))));
    } catch (const framework::AppException&) {
        return 0;
    }
    fuzz::require(DirectoryMetadata::fromMap(metadata.toMap()) == metadata, "a folder survives its own map");
    return 0;
}
