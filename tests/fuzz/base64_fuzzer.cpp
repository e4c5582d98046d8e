// The strict Base64 readers: the archive service's, the backend's standard one and its base64url for
// tokens. Strict means canonical: whatever decodes encodes back to exactly the text given. And the
// anchoring body's writer, whose base64 is Qt's and which the archive service reads back.
#include "anchoring/standard_base64.h"
#include "core/backend_clock.h"
#include "core/token_signer.h"
#include "errors/app_exception.h"
#include "format/archive_json_body.h"
#include "fuzz_input.h"
#include "identity/services/archive_service.h"

using namespace quorvantis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const std::string text(fuzz::textOf(data, size));
    try {
        const QByteArray decoded = identity::ArchiveService::decodeBase64(QString::fromUtf8(bytes));
        fuzz::require(decoded.toBase64() == bytes, "the archive service's base64 is canonical");
    } catch (const framework::AppException&) {
    }
    const auto decoded = backend::StandardBase64::decode(text);
    if (decoded) {
        fuzz::require(backend::StandardBase64::encode(*decoded) == text, "the backend's base64 is canonical");
    }
    std::string pieces;
    const bool canonical =
        backend::StandardBase64::decodeEach(text, [&pieces](std::string_view part) { pieces += part; });
    fuzz::require(canonical == decoded.has_value() && (!decoded || pieces == *decoded),
                  "decoding piece by piece gives the same bytes as a whole");
    if (const auto decoded = backend::TokenSigner::fromBase64Url(text)) {
        fuzz::require(backend::TokenSigner::base64Url(*decoded) == text,
                      "the token's base64url is canonical");
    }
    const QByteArray body = framework::archiveJsonBody(bytes, nlohmann::ordered_json::object());
    fuzz::require(body == "{\"fileBytesB64\":\"" + bytes.toBase64() + "\"}",
                  "the anchoring body holds the archive in standard base64");
    fuzz::require(identity::ArchiveService::decodeBase64(QByteArrayView(body).sliced(17, body.size() - 19)) ==
                      bytes,
                  "the anchoring body's base64 reads back as the archive");
    static const backend::BackendClock clock;
    static const backend::TokenSigner signer({}, clock);
    fuzz::require(!signer.verify(text, "fuzz"), "no token verifies without the signer's key");
    return 0;
}
