#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

struct evp_cipher_st;
struct evp_mac_ctx_st;

namespace quorvantis::shell {

// The box's sealing: AES-256-GCM with a fresh 12-byte nonce, written as nonce | ciphertext | tag, and
// HMAC-SHA256 to turn entry keys into opaque row ids. Both keys are derived from the box key by HKDF.
class BoxCipher {
public:
    // boxKey must be 32 bytes.
    explicit BoxCipher(QByteArrayView boxKey);
    ~BoxCipher();
    BoxCipher(const BoxCipher&) = delete;
    BoxCipher& operator=(const BoxCipher&) = delete;

    QByteArray seal(QByteArrayView plain, QByteArrayView aad) const;
    // Nothing when the bytes were not sealed under this key with this aad.
    std::optional<QByteArray> open(QByteArrayView sealed, QByteArrayView aad) const;
    QByteArray entryId(QByteArrayView entryKey) const;

private:
    QByteArray m_sealKey;
    // Fetched once: OpenSSL 3 looks algorithms up again on every one-shot call otherwise.
    evp_cipher_st* m_gcm;
    evp_mac_ctx_st* m_idMac;
};

} // namespace quorvantis::shell
