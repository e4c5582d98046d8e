/*
 * Turns a recovery phrase into a 32-byte seed and an ML-DSA-87 key pair, signs with such a pair
 * and verifies signatures of two formats. The phrase is normalised, encoded as UTF-8 and run
 * through HKDF; the seed then feeds key generation on a worker. Signing and verification run
 * directly on the calling thread, with the algorithm identifier choosing the engine for
 * verification.
 */
#include "pqc_service.h"

#include "hex_codec.h"
#include "identity/services/identity_service.h"
#include "secure_wipe.h"
#include "settings/app_settings.h"
#include "tasks/run_in_worker.h"

#include <cstring>
#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <stdexcept>

namespace quorvantis::identity {

namespace {

constexpr std::size_t identitySeedBytes = 32;

// A view without a copy: the byte array must stay alive and unchanged while the span is in use.
std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// HKDF-SHA256 with the identity salt and info; the key material is wiped by the caller.
std::vector<std::uint8_t> hkdfSha256(QByteArray& keyMaterial) {
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    EVP_KDF_CTX* context = kdf ? EVP_KDF_CTX_new(kdf) : nullptr;
    // The context keeps its own reference to the algorithm, so this one can go at once; freeing
    // null does nothing.
    EVP_KDF_free(kdf);
    if (!context) {
        throw std::runtime_error("HKDF is not available");
    }
    char digest[] = "SHA256";
    // The parameter constructors take non-const pointers, so the constants are copied into local
    // arrays. sizeof includes the closing zero byte, which strlen below leaves out of the HKDF
    // input.
    char salt[sizeof framework::settings::kIdentitySeedSalt];
    char info[sizeof framework::settings::kIdentitySeedInfo];
    std::memcpy(salt, framework::settings::kIdentitySeedSalt, sizeof salt);
    std::memcpy(info, framework::settings::kIdentitySeedInfo, sizeof info);
    const OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, keyMaterial.data(),
                                          static_cast<std::size_t>(keyMaterial.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, salt, std::strlen(salt)),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info, std::strlen(info)),
        OSSL_PARAM_construct_end(),
    };
    std::vector<std::uint8_t> seed(identitySeedBytes);
    const int derived = EVP_KDF_derive(context, seed.data(), seed.size(), parameters);
    // Freed before the result is looked at, so the throw below does not leak it.
    EVP_KDF_CTX_free(context);
    if (derived != 1) {
        throw std::runtime_error("HKDF derivation failed");
    }
    return seed;
}

// The UTF-8 form of the phrase, wiped however the derivation ends.
struct WipedUtf8 {
    QByteArray bytes;
    ~WipedUtf8() { OPENSSL_cleanse(bytes.data(), static_cast<std::size_t>(bytes.size())); }
};

// The same phrase gives the same seed, and so the same identity, only as long as the
// normalisation, salt and info stay unchanged.
std::vector<std::uint8_t> identitySeed(const QString& phrase) {
    WipedUtf8 normalised{IdentityService::normaliseMnemonic(phrase).toUtf8()};
    return hkdfSha256(normalised.bytes);
}

// Exceptions from parsing or verifying are left to the catch in verifyPqcSignature.
bool verifyDilithium5(const Dilithium5Engine& engine, const QByteArray& message, const QString& publicKeyHex,
                      const QString& signatureHex) {
    const auto key = engine.parseDilithium5PublicKey(publicKeyHex.toStdString());
    return engine.dilithium5VerifyHex(bytesOf(message), key, signatureHex.toStdString());
}

} // namespace

// The engines are shared because each derived key pair keeps a pointer to the ML-DSA one and may
// outlive the service.
PqcService::PqcService()
    : m_mlDsa87(std::make_shared<const MlDsa87Engine>())
    , m_dilithium5(std::make_shared<const Dilithium5Engine>()) {}

QCoro::Task<QByteArray> PqcService::deriveIdentitySeed(const QString& phrase) const {
    std::vector<std::uint8_t> seed = identitySeed(phrase);
    QByteArray result(reinterpret_cast<const char*>(seed.data()), static_cast<qsizetype>(seed.size()));
    secureWipe(seed);
    co_return result;
}

// The phrase is read only before the co_await, but m_mlDsa87 is read after it, so the service must
// live until the task has finished.
QCoro::Task<PqcKeyPair> PqcService::derivePqcKeyPair(const QString& phrase) const {
    std::vector<std::uint8_t> seed = identitySeed(phrase);
    // The worker gets its own copy of the seed and its own engine; only the two keys come back.
    auto generated = framework::runInWorker(
        [](std::vector<std::uint8_t> workerSeed) {
            MlDsaKeyPair keys = MlDsa87Engine{}.mlDsa87KeyGen(workerSeed);
            secureWipe(workerSeed);
            return keys;
        },
        seed);
    // Wiped before the wait, so this copy is gone while the worker generates the keys.
    secureWipe(seed);
    MlDsaKeyPair keys = co_await std::move(generated);
    // The secret key is moved rather than copied, so the pair takes over the buffer and wipes it
    // on destruction.
    PqcKeyPair pair(QString::fromLatin1(kMlDsa87Algorithm),
                    QString::fromStdString(bytesToHex(keys.publicKey)), std::move(keys.secretKey), m_mlDsa87);
    co_return pair;
}

QString PqcService::signWithKeyPair(const PqcKeyPair& keyPair, const QByteArray& message) const {
    // A default-constructed pair has no engine; the service's own then signs.
    const MlDsa87Engine& engine = keyPair.engine ? *keyPair.engine : *m_mlDsa87;
    return QString::fromStdString(bytesToHex(engine.mlDsa87Sign(keyPair.secretKey, bytesOf(message))));
}

bool PqcService::verifyPqcSignature(const std::optional<QString>& algorithm, const QByteArray& message,
                                    const QString& publicKeyHex, const QString& signatureHex) const noexcept {
    // Folds an absent identifier into the empty one, so both take the Dilithium5 branch below.
    const QString identifier = algorithm.value_or(QString());
    try {
        if (identifier == QLatin1String(kMlDsa87Algorithm)) {
            return m_mlDsa87->mlDsa87VerifyHex(bytesOf(message), publicKeyHex.toStdString(),
                                               signatureHex.toStdString());
        }
        if (identifier.isEmpty() || identifier == QLatin1String(kDilithium5Algorithm)) {
            return verifyDilithium5(*m_dilithium5, message, publicKeyHex, signatureHex);
        }
    } catch (const std::exception&) {
        // Unreadable keys or signatures of any format count as not verified.
        return false;
    }
    // Reached for an unknown identifier. The comparison is exact and case-sensitive, so
    // "ml-dsa-87" ends here too.
    return false;
}

} // namespace quorvantis::identity
