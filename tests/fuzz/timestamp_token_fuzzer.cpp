// The timestamp token a proof package carries, as the backend gives it (base64 text): the package holds
// exactly the decoded token, or the package is refused.
#include "errors/app_exception.h"
#include "fuzz_input.h"
#include "identity/services/zip_decoder.h"
#include "proof_package_writer.h"

using namespace quorvantis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray token = fuzz::bytesOf(data, size);
    QByteArray package;
    try {
        package = proofs::writeProofPackageZip(QByteArray("archive"), nlohmann::ordered_json{{"version", 1}},
                                               QString::fromUtf8(token));
    } catch (const framework::AppException&) {
        return 0;
    }
    const auto archive = identity::ZipDecoder().decode(package);
    const auto stamp = std::find_if(archive.entries.begin(), archive.entries.end(), [](const auto& entry) {
        return entry.name == QLatin1String("jeton_horodatage_eidas.tsr");
    });
    if (token.isEmpty()) {
        fuzz::require(stamp == archive.entries.end(), "no token, no token entry");
        return 0;
    }
    fuzz::require(stamp != archive.entries.end(), "a given token has its entry");
    fuzz::require(stamp->bytes.toBase64() == token, "the entry holds exactly the token the text encodes");
    return 0;
}
