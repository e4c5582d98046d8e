/*
 * Wraps a payload map as a signed COSE_Sign1 message. The payload and the protected header are
 * each encoded once, and those same byte strings go into both the bytes to sign and the final
 * message, so a verifier can rebuild exactly what was signed. The signer runs after both
 * encodings, so a value the encoder refuses fails before anything is signed.
 */
#include "cose_sign1.h"

#include "cbor_encoder.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace quorvantis::proofs {

namespace {

constexpr std::int64_t kSelfDescribedCborTag = 55799;
constexpr std::int64_t kCoseSign1Tag = 18;
constexpr std::int64_t kHeaderAlgorithm = 1;
constexpr std::int64_t kHeaderContentType = 3;
constexpr std::int64_t kHeaderKeyId = 4;
constexpr std::int64_t kAlgorithmMlDsa87 = -50;
constexpr char kCapsuleContentType[] = "application/pcapc+cbor";

QByteArray sha256(const QByteArray& data) {
    QByteArray digest(32, '\0');
    unsigned int length = 0;
    // EVP_Digest returns 1 on success; the length must also fill the 32 bytes reserved above.
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()),
                   reinterpret_cast<unsigned char*>(digest.data()), &length, EVP_sha256(), nullptr) != 1 ||
        length != 32) {
        throw std::runtime_error("SHA-256 indisponible");
    }
    return digest;
}

} // namespace

QByteArray coseSign1Encode(const CborValue& payloadMap, const QByteArray& exporterPublicKey,
                           const CoseSigner& signer) {
    const QByteArray payload = encodeCbor(payloadMap);
    const QByteArray protectedHeader = encodeCbor(CborValue::Map{
        {kHeaderAlgorithm, kAlgorithmMlDsa87},
        {kHeaderContentType, kCapsuleContentType},
    });
    const QByteArray keyId = sha256(exporterPublicKey);
    // The Sig_structure with empty external additional data.
    const QByteArray toBeSigned =
        encodeCbor(CborValue::List{"Signature1", protectedHeader, QByteArray(), payload});
    const QByteArray signature = signer(toBeSigned);
    const CborValue message = CborValue::List{
        protectedHeader,
        CborValue::Map{{kHeaderKeyId, keyId}},
        payload,
        signature,
    };
    // The self-described tag wraps the COSE_Sign1 tag, so it comes first in the output.
    return encodeCbor(CborTag(kSelfDescribedCborTag, CborTag(kCoseSign1Tag, message)));
}

} // namespace quorvantis::proofs
