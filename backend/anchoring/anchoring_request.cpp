#include "anchoring/anchoring_request.h"

#include "anchoring/standard_base64.h"
#include "hex_codec.h"

#include <algorithm>
#include <memory>
#include <new>
#include <openssl/evp.h>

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

// The archive's byte count and the lower-case hex SHA-256 of its bytes, decoded piece by piece; nothing
// when the text is not canonical base64.
std::optional<std::pair<std::size_t, std::string>> sizeAndDigest(std::string_view archiveB64) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        throw std::bad_alloc();
    }
    std::size_t size = 0;
    const bool canonical = StandardBase64::decodeEach(archiveB64, [&](std::string_view part) {
        EVP_DigestUpdate(context.get(), part.data(), part.size());
        size += part.size();
    });
    if (!canonical) {
        return std::nullopt;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return std::pair{size, identity::bytesToHex(std::vector<std::uint8_t>(digest, digest + length))};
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

std::optional<AnchoringRequest> AnchoringRequest::parse(const AnchoringBody& read,
                                                        const ProofSignatureVerifier& verifier,
                                                        std::string& error) {
    const nlohmann::json& body = read.members;
    const auto fileHash = text(body, "fileHash");
    if (!fileHash || !isFingerprint(*fileHash)) {
        error = "Empreinte invalide : 64 caractères hexadécimaux en minuscules attendus.";
        return std::nullopt;
    }
    const auto archive = read.archiveB64 ? sizeAndDigest(*read.archiveB64) : std::nullopt;
    if (!archive) {
        error = "Archive invalide : base64 standard attendu.";
        return std::nullopt;
    }
    if (archive->second != *fileHash) {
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
    if (declared && archive->first > largestArchiveFor(*declared)) {
        error = "Taille déclarée trop petite pour l'archive reçue.";
        return std::nullopt;
    }
    return AnchoringRequest{
        *read.archiveB64, archive->first, declared.value_or(archive->first),          *fileHash, *signature,
        *publicKey,       algorithm,      text(body, "title").value_or(std::string())};
}

} // namespace quorvantis::backend
