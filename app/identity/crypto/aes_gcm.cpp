#include "identity/crypto/aes_gcm.h"

#include "errors/app_exception.h"
#include "identity/crypto/cipher_authentication_error.h"
#include "identity/pqc/secure_random.h"

#include <limits>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/mman.h>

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
    if (result != 1) {
        throw AppException(QStringLiteral("AES-GCM : échec de %1.").arg(QString::fromLatin1(step)));
    }
}

CipherContext newContext() {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) {
        throw AppException(QStringLiteral("AES-GCM : contexte indisponible."));
    }
    return context;
}

// A buffer whose pages are first touched by the cipher. Large buffers ask for huge pages, which turns
// tens of thousands of page faults per archive into a few dozen.
QByteArray uninitialisedBuffer(qsizetype size) {
    QByteArray buffer(size, Qt::Uninitialized);
    constexpr quintptr kHugePage = quintptr(2) << 20;
    const quintptr begin = (reinterpret_cast<quintptr>(buffer.data()) + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr end = (reinterpret_cast<quintptr>(buffer.data()) + quintptr(size)) & ~(kHugePage - 1);
    if (end > begin) {
        // Advice only: without huge pages the buffer works the same, just with more faults.
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
    return buffer;
}

void requireKey(QByteArrayView key) {
    if (key.size() != AesGcm::kKeySize) {
        throw AppException(QStringLiteral("AES-GCM : la clé doit faire 32 octets."));
    }
}

// EVP_*Update takes an int length: feed long inputs in pieces.
constexpr qsizetype kChunk = qsizetype(1) << 30;

template <typename Update>
void updateInChunks(EVP_CIPHER_CTX* context, QByteArrayView input, char* output, Update update) {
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
    check(update(context, nullptr, &written, bytes(aad), static_cast<int>(aad.size())), "aad");
}

} // namespace

QByteArray AesGcm::seal(QByteArrayView key, QByteArrayView plain, QByteArrayView aad, QByteArrayView prefix) {
    requireKey(key);
    QByteArray out = uninitialisedBuffer(prefix.size() + kOverhead + plain.size());
    std::copy(prefix.begin(), prefix.end(), out.begin());
    char* nonce = out.data() + prefix.size();
    char* tag = nonce + kNonceSize;
    char* ciphertext = tag + kTagSize;
    fillSecureRandom(nonce, kNonceSize);

    const CipherContext context = newContext();
    check(EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr), "init");
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr), "nonce");
    check(EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key),
                             bytes(QByteArrayView(nonce, kNonceSize))),
          "key");
    addAad(context.get(), aad, &EVP_EncryptUpdate);
    updateInChunks(context.get(), plain, ciphertext, &EVP_EncryptUpdate);
    int written = 0;
    check(EVP_EncryptFinal_ex(context.get(), bytes(ciphertext + plain.size()), &written), "final");
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag), "tag");
    return out;
}

QByteArray AesGcm::open(QByteArrayView key, QByteArrayView sealed, QByteArrayView aad) {
    requireKey(key);
    if (sealed.size() < kOverhead) {
        throw AppException(QStringLiteral("AES-GCM : données trop courtes."));
    }
    const QByteArrayView nonce = sealed.first(kNonceSize);
    QByteArray tag = sealed.sliced(kNonceSize, kTagSize).toByteArray();
    const QByteArrayView ciphertext = sealed.sliced(kOverhead);
    QByteArray plain = uninitialisedBuffer(ciphertext.size());

    const CipherContext context = newContext();
    check(EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr), "init");
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr), "nonce");
    check(EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)), "key");
    addAad(context.get(), aad, &EVP_DecryptUpdate);
    updateInChunks(context.get(), ciphertext, plain.data(), &EVP_DecryptUpdate);
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()), "tag");
    int written = 0;
    if (EVP_DecryptFinal_ex(context.get(), bytes(plain.data() + plain.size()), &written) != 1) {
        // Unauthenticated plaintext never leaves this function, not even in freed memory.
        OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
        throw CipherAuthenticationError();
    }
    return plain;
}

} // namespace quorvantis::identity
