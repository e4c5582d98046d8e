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
    return parseDilithium5PublicKey(decodeHexPieces(hex));
}

Dilithium5PublicKey Dilithium5Engine::parseDilithium5PublicKey(std::span<const std::uint8_t> keyBytes) const {
    if (keyBytes.size() < publicKeyBytes) {
        throw std::out_of_range("Public key too short: " + std::to_string(keyBytes.size()));
    }
    Dilithium5PublicKey key;
    key.keyBytes.assign(keyBytes.begin(), keyBytes.end());
    for (int i = 0; i < mlDsaK; ++i) {
        unpackT1(key.t1[i], keyBytes.subspan(seedBytes + i * t1PolyBytes, t1PolyBytes));
    }
    auto matrix = std::make_shared<MlDsaMatrix>();
    expandMatrix<PlatformShake::Reader>(*matrix, keyBytes.first(seedBytes));
    key.matrix = std::move(matrix);
    return key;
}

bool Dilithium5Engine::dilithium5VerifyHex(std::span<const std::uint8_t> message,
                                           const Dilithium5PublicKey& key,
                                           std::string_view signatureHex) const {
    return dilithium5Verify(key, decodeHexPieces(signatureHex), message);
}

bool Dilithium5Engine::dilithium5Verify(const Dilithium5PublicKey& key,
                                        std::span<const std::uint8_t> signature,
                                        std::span<const std::uint8_t> message) const {
    if (signature.size() != signatureBytes || !key.matrix) {
        return false;
    }
    // The older format hashes the message alone after tr: no domain bytes, no context.
    const MlDsaVerifier<PlatformShake> verifier(key.parameters);
    return verifier.verifyExpanded(*key.matrix, key.t1, verifier.messageMu(key.keyBytes, message), signature);
}

} // namespace quorvantis::identity
