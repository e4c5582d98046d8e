// The v2 archive header: no header, a header within the format's bounds, or a format error.
#include "errors/app_exception.h"
#include "fuzz_input.h"
#include "identity/services/archive_service.h"

using namespace quorvantis;
using identity::ArchiveService;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    std::optional<identity::ArchiveHeaderV2> header;
    try {
        // Only the application's own exception counts as a refusal; any other type escapes and
        // stops the fuzzer.
        header = ArchiveService::parseArchiveHeaderV2(bytes);
    } catch (const framework::AppException&) {
        return 0;
    }
    if (!header) {
        return 0;
    }
    fuzz::require(header->salt.size() >= 16 && header->salt.size() <= 64, "the salt size is within bounds");
    // Ties three facts together: with a 16-byte salt the header must span kHeaderSize + 16 bytes,
    // match the input from its first byte, and end with that same salt.
    fuzz::require(header->headerBytes.size() == ArchiveService::kHeaderSize + header->salt.size() &&
                      bytes.startsWith(header->headerBytes) && header->headerBytes.endsWith(header->salt),
                  "the header bytes are the file's first bytes, salt last");
    return 0;
}
