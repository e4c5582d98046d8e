#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace quorvantis::identity {

// AES-256-GCM with 12-byte nonces and 16-byte tags, in the layout every format here uses:
// nonce | tag | ciphertext (the tag before the ciphertext).
class AesGcm {
public:
    static constexpr qsizetype kKeySize = 32;
    static constexpr qsizetype kNonceSize = 12;
    static constexpr qsizetype kTagSize = 16;
    static constexpr qsizetype kOverhead = kNonceSize + kTagSize;

    // prefix | nonce | tag | ciphertext in one buffer, with a fresh random nonce; aad is authenticated.
    static QByteArray seal(QByteArrayView key, QByteArrayView plain, QByteArrayView aad,
                           QByteArrayView prefix = {});
    // Opens nonce | tag | ciphertext (at least kOverhead bytes). A wrong key or any altered byte throws
    // CipherAuthenticationError and returns nothing.
    static QByteArray open(QByteArrayView key, QByteArrayView sealed, QByteArrayView aad);
    // The same for the nonce | tag | ciphertext that start at offset in data, decrypted over the ciphertext:
    // an archive of a hundred megabytes needs no second buffer. The plaintext is data's own buffer when data
    // is not shared (a shared one is copied first, as any write to it would be).
    static QByteArray openInPlace(QByteArrayView key, QByteArray data, qsizetype offset, QByteArrayView aad);
};

} // namespace quorvantis::identity
