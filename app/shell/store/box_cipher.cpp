/*
 * Encrypts and authenticates byte strings and turns entry keys into fixed-length ids, all from one
 * box key. The constructor derives two separate keys from it and prepares the cipher and the keyed
 * MAC context that later calls share. seal and open are counterparts: open needs the same key and
 * the same aad, which is not stored in the output. Each call works in a context of its own and
 * leaves the shared ones unchanged. seal and entryId throw when OpenSSL fails, whereas open
 * returns nothing.
 */
#include "box_cipher.h"

#include <memory>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace quorvantis::shell {

namespace {

constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes(QByteArrayView view) {
    return reinterpret_cast<const unsigned char*>(view.data());
}
unsigned char* bytes(QByteArray& array) {
    return reinterpret_cast<unsigned char*>(array.data());
}

// info keeps the derived keys apart: one box key gives unrelated 32-byte results for the two
// labels used below. Changing a label cuts off what was sealed or named under the old one.
QByteArray hkdf(QByteArrayView key, const char* info) {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), EVP_PKEY_CTX_free);
    QByteArray out(32, '\0');
    size_t length = static_cast<size_t>(out.size());
    const QByteArray infoBytes(info);
    if (!context || EVP_PKEY_derive_init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) <= 0 ||
        EVP_PKEY_CTX_set1_hkdf_key(context.get(), bytes(key), static_cast<int>(key.size())) <= 0 ||
        EVP_PKEY_CTX_add1_hkdf_info(context.get(), bytes(infoBytes), static_cast<int>(infoBytes.size())) <=
            0 ||
        EVP_PKEY_derive(context.get(), bytes(out), &length) <= 0) {
        throw std::runtime_error("HKDF failed");
    }
    return out;
}

} // namespace

BoxCipher::BoxCipher(QByteArrayView boxKey)
    : m_sealKey(hkdf(boxKey, "quorvantis box v1 seal"))
    , m_gcm(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr))
    , m_idMac(nullptr) {
    QByteArray idKey = hkdf(boxKey, "quorvantis box v1 entry id");
    // The MAC context keeps its own reference to the algorithm, so the fetched handle can be freed
    // straight away.
    EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    m_idMac = hmac != nullptr ? EVP_MAC_CTX_new(hmac) : nullptr;
    EVP_MAC_free(hmac);
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0),
                                 OSSL_PARAM_construct_end()};
    const bool ready = m_gcm != nullptr && m_idMac != nullptr &&
                       EVP_MAC_init(m_idMac, bytes(idKey), static_cast<size_t>(idKey.size()), params) == 1;
    // idKey has no use after EVP_MAC_init, so it is wiped here, before the check, on success and
    // failure alike.
    OPENSSL_cleanse(idKey.data(), static_cast<size_t>(idKey.size()));
    // The destructor does not run for an object whose constructor throws, so the handles are
    // released here; both free functions accept null.
    if (!ready) {
        EVP_CIPHER_free(m_gcm);
        EVP_MAC_CTX_free(m_idMac);
        throw std::runtime_error("AES-GCM or HMAC is unavailable");
    }
}

BoxCipher::~BoxCipher() {
    OPENSSL_cleanse(m_sealKey.data(), static_cast<size_t>(m_sealKey.size()));
    EVP_CIPHER_free(m_gcm);
    EVP_MAC_CTX_free(m_idMac);
}

QByteArray BoxCipher::seal(QByteArrayView plain, QByteArrayView aad) const {
    // GCM ciphertext is as long as its plaintext: 5 bytes of plain give 12 + 5 + 16 = 33, with the
    // nonce at 0, the ciphertext at 12 and the tag at 17.
    QByteArray out(kNonceSize + plain.size() + kTagSize, '\0');
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    // The order matters: nonce and key, then the aad with a null output, then the data, and the
    // tag only after the final call. The nonce is drawn straight into the front of out; repeating
    // one under the same key would break GCM's protection.
    if (RAND_bytes(bytes(out), kNonceSize) != 1 || !context ||
        EVP_EncryptInit_ex(context.get(), m_gcm, nullptr, bytes(m_sealKey), bytes(out)) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(aad), static_cast<int>(aad.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), bytes(out) + kNonceSize, &length, bytes(plain),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), bytes(out) + kNonceSize + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                            bytes(out) + kNonceSize + plain.size()) != 1) {
        throw std::runtime_error("AES-GCM sealing failed");
    }
    return out;
}

std::optional<QByteArray> BoxCipher::open(QByteArrayView sealed, QByteArrayView aad) const {
    // 28 bytes is the shortest possible input, that of an empty plaintext; anything less would
    // make cipherSize negative.
    if (sealed.size() < kNonceSize + kTagSize) {
        return std::nullopt;
    }
    const qsizetype cipherSize = sealed.size() - kNonceSize - kTagSize;
    QByteArray plain(cipherSize, '\0');
    QByteArray tag = sealed.sliced(kNonceSize + cipherSize).toByteArray();
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    // The tag is checked only by the final call, so the bytes in plain are unverified until then,
    // and a failure wipes them instead of returning them.
    const bool ok =
        context && EVP_DecryptInit_ex(context.get(), m_gcm, nullptr, bytes(m_sealKey), bytes(sealed)) == 1 &&
        EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(aad), static_cast<int>(aad.size())) == 1 &&
        EVP_DecryptUpdate(context.get(), bytes(plain), &length, bytes(sealed) + kNonceSize,
                          static_cast<int>(cipherSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytes(tag)) == 1 &&
        EVP_DecryptFinal_ex(context.get(), bytes(plain) + length, &length) == 1;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
        return std::nullopt;
    }
    return plain;
}

QByteArray BoxCipher::entryId(QByteArrayView entryKey) const {
    QByteArray out(32, '\0');
    size_t length = 0;
    // Feeding a duplicate leaves m_idMac keyed and unfed for the next call. The same entry key
    // therefore gives the same id each time, unlike seal, whose random nonce changes its output.
    std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> mac(EVP_MAC_CTX_dup(m_idMac), EVP_MAC_CTX_free);
    if (!mac || EVP_MAC_update(mac.get(), bytes(entryKey), static_cast<size_t>(entryKey.size())) != 1 ||
        EVP_MAC_final(mac.get(), bytes(out), &length, static_cast<size_t>(out.size())) != 1) {
        throw std::runtime_error("HMAC failed");
    }
    return out;
}

} // namespace quorvantis::shell
