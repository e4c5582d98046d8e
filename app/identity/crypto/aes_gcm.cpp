/*
 * Encrypts and decrypts byte arrays with AES-256-GCM through OpenSSL. A sealed array is laid out
 * as prefix, nonce, tag and ciphertext, and opening takes it apart in the same order from a given
 * offset. Both directions set up a context, feed the associated data, then the text in pieces, and
 * finish with the tag: seal() reads it out, openInPlace() has it checked. Failures are thrown as
 * exceptions, with a type of their own for a tag that doesn't match.
 */
#include "identity/crypto/aes_gcm.h"

#include "errors/app_exception.h"
#include "identity/crypto/cipher_authentication_error.h"
#include "identity/pqc/secure_random.h"
#include "memory/large_buffer.h"

#include <limits>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace quorvantis::identity {

using framework::AppException;

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes(QByteArrayView view) {
    return reinterpret_cast<const unsigned char*>(view.data());
}
unsigned char* bytes(char* data) {
    return reinterpret_cast<unsigned char*>(data);
}

void check(int result, const char* step) {
    // OpenSSL reports success as 1; failures may be 0 or negative, so testing for 0 alone would
    // miss some.
    if (result != 1) {
        throw AppException(QStringLiteral("AES-GCM : échec de %1.").arg(QString::fromLatin1(step)));
    }
}

CipherContext newContext() {
    // The smart pointer frees the context on the exception paths too.
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) {
        throw AppException(QStringLiteral("AES-GCM : contexte indisponible."));
    }
    return context;
}

void requireKey(QByteArrayView key) {
    // OpenSSL gets the key as a bare pointer without a length, so a shorter key would be read past
    // its end.
    if (key.size() != AesGcm::kKeySize) {
        throw AppException(QStringLiteral("AES-GCM : la clé doit faire 32 octets."));
    }
}

// EVP_*Update takes an int length: feed long inputs in pieces.
constexpr qsizetype kChunk = qsizetype(1) << 30;

template <typename Update>
void updateInChunks(EVP_CIPHER_CTX* context, QByteArrayView input, char* output, Update update) {
    // GCM gives one byte out for each byte in, so one offset serves both sides. An input of 2.5
    // GiB takes three calls of 1, 1 and 0.5 GiB; an empty one takes none.
    for (qsizetype offset = 0; offset < input.size(); offset += kChunk) {
        const int length = static_cast<int>(std::min(kChunk, input.size() - offset));
        int written = 0;
        check(update(context, bytes(output + offset), &written, bytes(input.sliced(offset)), length),
              "update");
    }
}

void addAad(EVP_CIPHER_CTX* context, QByteArrayView aad,
            int (*update)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*, int)) {
    if (aad.isEmpty()) {
        return;
    }
    if (aad.size() > std::numeric_limits<int>::max()) {
        throw AppException(QStringLiteral("AES-GCM : données associées trop longues."));
    }
    int written = 0;
    // The null output marks the bytes as associated data: authenticated, but not encrypted.
    check(update(context, nullptr, &written, bytes(aad), static_cast<int>(aad.size())), "aad");
}

} // namespace

QByteArray AesGcm::seal(QByteArrayView key, QByteArrayView plain, QByteArrayView aad, QByteArrayView prefix) {
    requireKey(key);
    QByteArray out = framework::allocateLargeBuffer(prefix.size() + kOverhead + plain.size());
    // The prefix stays readable, and the tag covers it only if the caller also passes it in aad.
    std::copy(prefix.begin(), prefix.end(), out.begin());
    char* nonce = out.data() + prefix.size();
    // These offsets and the buffer size agree only while kOverhead is kNonceSize + kTagSize.
    char* tag = nonce + kNonceSize;
    char* ciphertext = tag + kTagSize;
    // Each call draws a new nonce, since GCM loses its protection when one is used twice with the
    // same key.
    fillSecureRandom(nonce, kNonceSize);

    const CipherContext context = newContext();
    // The order matters: first the cipher, then the nonce length, and only then the key and the
    // nonce read with that length.
    check(EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr), "init");
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr), "nonce");
    check(EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key),
                             bytes(QByteArrayView(nonce, kNonceSize))),
          "key");
    // GCM takes the associated data before any of the text.
    addAad(context.get(), aad, &EVP_EncryptUpdate);
    updateInChunks(context.get(), plain, ciphertext, &EVP_EncryptUpdate);
    int written = 0;
    // Final writes no bytes in GCM, so pointing at the end of the buffer is fine. The tag can be
    // read only after it.
    check(EVP_EncryptFinal_ex(context.get(), bytes(ciphertext + plain.size()), &written), "final");
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag), "tag");
    return out;
}

QByteArray AesGcm::open(QByteArrayView key, QByteArrayView sealed, QByteArrayView aad) {
    // Decryption overwrites its buffer, so the view's bytes are copied first.
    return openInPlace(key, sealed.toByteArray(), 0, aad);
}

QByteArray AesGcm::openInPlace(QByteArrayView key, QByteArray data, qsizetype offset, QByteArrayView aad) {
    requireKey(key);
    // An offset past the end makes the difference negative and is refused here as well.
    if (offset < 0 || data.size() - offset < kOverhead) {
        throw AppException(QStringLiteral("AES-GCM : données trop courtes."));
    }
    // data() detaches a shared array, so other holders keep their ciphertext; an array moved in
    // unshared is decrypted without a copy.
    char* nonce = data.data() + offset;
    char* tag = nonce + kNonceSize;
    char* text = tag + kTagSize;
    const QByteArrayView ciphertext(text, data.size() - offset - kOverhead);

    const CipherContext context = newContext();
    check(EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr), "init");
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr), "nonce");
    check(EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key),
                             bytes(QByteArrayView(nonce, kNonceSize))),
          "key");
    addAad(context.get(), aad, &EVP_DecryptUpdate);
    // The plaintext replaces the ciphertext at the same address, and must not be used until the
    // tag has been checked below.
    updateInChunks(context.get(), ciphertext, text, &EVP_DecryptUpdate);
    // The expected tag must be set before the final call, which compares it with the computed one.
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag), "tag");
    int written = 0;
    if (EVP_DecryptFinal_ex(context.get(), bytes(text + ciphertext.size()), &written) != 1) {
        // Unauthenticated plaintext never leaves this function, not even in freed memory.
        OPENSSL_cleanse(text, static_cast<size_t>(ciphertext.size()));
        // A wrong key, other associated data or a changed nonce, tag or ciphertext all end here
        // and can't be told apart.
        throw CipherAuthenticationError();
    }
    // Dropping the front of a buffer moves its start, not its bytes.
    data.remove(0, offset + kOverhead);
    return data;
}

} // namespace quorvantis::identity
