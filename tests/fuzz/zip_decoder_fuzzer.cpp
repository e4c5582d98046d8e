// A ZIP inside an archive: decoded entries within the caps, or a refusal; never more memory than the
// entries really hold.
#include "errors/app_exception.h"
#include "fuzz_input.h"
#include "identity/services/zip_decoder.h"

using namespace quorvantis;
using identity::ZipDecoder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ZipDecoder::Limits limits;
    identity::ZipArchive archive;
    try {
        archive = ZipDecoder().decode(fuzz::bytesOf(data, size));
    } catch (const framework::AppException&) {
        return 0;
    }
    fuzz::require(static_cast<qsizetype>(archive.entries.size()) <= limits.maxEntries, "the entry cap holds");
    qint64 total = 0;
    for (const auto& entry : archive.entries) {
        total += entry.bytes.size();
    }
    fuzz::require(total <= limits.maxTotalBytes, "the size cap holds");
    return 0;
}
