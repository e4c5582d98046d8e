/*
 * Parses a public key once, expanding its matrix, and then checks signatures against the parsed
 * form. The hexadecimal variants decode their text and pass on to the byte variants, so size rules
 * exist in one place. Parsing reports bad input by throwing, while verification answers false.
 */
#include "dilithium5_engine.h"

#include "hex_codec.h"
#include "ml_dsa_packing.h"
#include "ml_dsa_sampling.h"
#include "ml_dsa_verifier.h"
#include "platform_shake.h"

#include <stdexcept>
#include <string>

namespace quorvantis::identity {

Dilithium5PublicKey Dilithium5Engine::parseDilithium5PublicKey(std::string_view hex) const {
    const auto keyBytes = tryDecodeHex(hex);
    if (!keyBytes) {
        throw std::invalid_argument("Public key is not hexadecimal text of even length");
    }
    return parseDilithium5PublicKey(*keyBytes);
}

Dilithium5PublicKey Dilithium5Engine::parseDilithium5PublicKey(std::span<const std::uint8_t> keyBytes) const {
    // tr hashes the key bytes as received, so bytes past the layout would give one key many encodings.
    if (keyBytes.size() < publicKeyBytes) {
        throw std::out_of_range("Public key too short: " + std::to_string(keyBytes.size()));
    }
    if (keyBytes.size() > publicKeyBytes) {
        throw std::out_of_range("Public key too long: " + std::to_string(keyBytes.size()));
    }
    Dilithium5PublicKey key;
    key.keyBytes.assign(keyBytes.begin(), keyBytes.end());
    for (int i = 0; i < mlDsaK; ++i) {
        // The seed comes first and the packed polynomials follow: with a 32-byte seed and 320
        // bytes each, polynomial 1 starts at 352 and the eighth ends at 2592.
        unpackT1(key.t1[i], keyBytes.subspan(seedBytes + i * t1PolyBytes, t1PolyBytes));
    }
    // Expanding the matrix from the seed is the costly part of verification, so it is done at
    // parse time. Copies of the key share the result through a pointer to const.
    auto matrix = std::make_shared<MlDsaMatrix>();
    PlatformShake shake;
    expandMatrix(*matrix, keyBytes.first(seedBytes), shake);
    key.matrix = std::move(matrix);
    return key;
}

bool Dilithium5Engine::dilithium5VerifyHex(std::span<const std::uint8_t> message,
                                           const Dilithium5PublicKey& key,
                                           std::string_view signatureHex) const noexcept {
    const auto signature = tryDecodeHex(signatureHex);
    return signature && dilithium5Verify(key, *signature, message);
}

bool Dilithium5Engine::dilithium5Verify(const Dilithium5PublicKey& key,
                                        std::span<const std::uint8_t> signature,
                                        std::span<const std::uint8_t> message) const noexcept {
    // A default-constructed key has no bytes and a null matrix, so it is turned away before the
    // matrix is dereferenced.
    if (signature.size() != signatureBytes || key.keyBytes.size() != publicKeyBytes || !key.matrix) {
        return false;
    }
    try {
        // The older format hashes the message alone after tr: no domain bytes, no context.
        MlDsaVerifier<PlatformShake> verifier(key.parameters);
        // The matrix, t1 and keyBytes must stem from the same key, as parsing leaves them;
        // changing one alone would make valid signatures fail.
        return verifier.verifyExpanded(*key.matrix, key.t1, verifier.messageMu(key.keyBytes, message),
                                       signature);
    } catch (const std::exception&) {
        // Only the crypto library failing can throw here; a verification answers false.
        return false;
    }
}

} // namespace quorvantis::identity
