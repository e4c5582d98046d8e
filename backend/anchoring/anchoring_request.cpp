#include "anchoring/anchoring_request.h"

#include "anchoring/standard_base64.h"
#include "hex_codec.h"

#include <algorithm>
#include <openssl/sha.h>

namespace quorvantis::backend {

namespace {

// A text member, or nothing when the member is absent or of another kind.
std::optional<std::string> text(const nlohmann::json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

// A "fileSize" member: absent is nothing; anything but a whole number from 0 to far beyond any archive is
// refused, so that no sum or signed count made of it can overflow.
bool declaredSize(const nlohmann::json& body, std::optional<std::size_t>& size) {
    constexpr std::uint64_t kLargest = std::uint64_t{1} << 50;
    const auto it = body.find("fileSize");
    if (it == body.end()) {
        return true;
    }
    if (!it->is_number_unsigned() || it->get<std::uint64_t>() > kLargest) {
        return false;
    }
    size = static_cast<std::size_t>(it->get<std::uint64_t>());
    return true;
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return identity::bytesToHex(std::vector<std::uint8_t>(digest, digest + sizeof digest));
}

} // namespace

std::size_t AnchoringRequest::largestArchiveFor(std::size_t declaredBytes) {
    // Deflate grows incompressible data by a few bytes a block; the rest is bounded generously, so that
    // many files with long names still pass while a size declared far too small does not.
    constexpr std::size_t kHeadersNamesAndMetadata = std::size_t{1} << 20;
    return declaredBytes + declaredBytes / 64 + kHeadersNamesAndMetadata;
}

bool AnchoringRequest::isFingerprint(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<AnchoringRequest> AnchoringRequest::parse(const nlohmann::json& body,
                                                        const ProofSignatureVerifier& verifier,
                                                        std::string& error) {
    const auto fileHash = text(body, "fileHash");
    if (!fileHash || !isFingerprint(*fileHash)) {
        error = "Empreinte invalide : 64 caractères hexadécimaux en minuscules attendus.";
        return std::nullopt;
    }
    const auto archiveB64 = text(body, "fileBytesB64");
    const auto archive = archiveB64 ? StandardBase64::decode(*archiveB64) : std::nullopt;
    if (!archive) {
        error = "Archive invalide : base64 standard attendu.";
        return std::nullopt;
    }
    if (sha256Hex(*archive) != *fileHash) {
        error = "L'empreinte ne correspond pas à l'archive.";
        return std::nullopt;
    }
    const auto signature = text(body, "signature");
    const auto publicKey = text(body, "publicKey");
    const auto algorithmMember = body.find("pqcAlgorithm");
    const bool algorithmReadable =
        algorithmMember == body.end() || algorithmMember->is_null() || algorithmMember->is_string();
    const std::string algorithm = text(body, "pqcAlgorithm").value_or(std::string());
    const auto digest = identity::tryDecodeHex(*fileHash);
    if (!signature || !publicKey || !algorithmReadable ||
        !verifier.verify(algorithm, *digest, *publicKey, *signature)) {
        error = "Signature invalide pour cette empreinte et cette clé publique.";
        return std::nullopt;
    }
    std::optional<std::size_t> declared;
    if (!declaredSize(body, declared)) {
        error = "Taille déclarée invalide : un entier positif ou nul attendu.";
        return std::nullopt;
    }
    if (declared && archive->size() > largestArchiveFor(*declared)) {
        error = "Taille déclarée trop petite pour l'archive reçue.";
        return std::nullopt;
    }
    return AnchoringRequest{*archiveB64, archive->size(), declared.value_or(archive->size()),
                            *fileHash,   *signature,      *publicKey,
                            algorithm};
}

} // namespace quorvantis::backend
