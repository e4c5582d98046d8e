/*
 * Derives the member key from the recovery phrase and uses keys of this kind to seal and open
 * short texts. The derivation must stay deterministic, with a fixed salt and fixed costs, because
 * the same phrase has to give the same key on another machine.
 */
#include "identity/services/metadata_crypto_service.h"

#include "errors/app_exception.h"
#include "identity/crypto/argon2id.h"
#include "identity/crypto/encrypted_string.h"
#include "settings/app_settings.h"

#include <cstdio>
#include <openssl/crypto.h>

namespace quorvantis::identity {

using framework::AppException;

namespace {

// Three passes, 4096 KiB, one lane. Changing a value changes the derived keys, and data sealed
// under the former ones no longer opens.
constexpr Argon2id::Parameters kMemberKeyParameters{3, 4096, 1};
constexpr int kMetadataSaltSize = 16;

} // namespace

QCoro::Task<QByteArray> MetadataCryptoService::deriveMnemonicKey(QString phrase) const {
    // Inner white space is kept, so one blank or two between words give different keys; pass the
    // normal form.
    QByteArray password = phrase.trimmed().toLower().toUtf8();
    QByteArray key = Argon2id::derive(password, metadataSalt(), kMemberKeyParameters);
    // Wipes the UTF-8 copy with a call that the compiler may not drop as a dead store.
    OPENSSL_cleanse(password.data(), static_cast<size_t>(password.size()));
    co_return key;
}

QCoro::Task<QString> MetadataCryptoService::encryptMetadataString(QString text, QByteArray key) const {
    if (text.isEmpty()) {
        co_return QString();
    }
    co_return EncryptedString::seal(text.toUtf8(), key);
}

QCoro::Task<QString> MetadataCryptoService::decryptMetadataString(QString encrypted, QByteArray key) const {
    // Returns without using the key, so success on an empty text says nothing about the key.
    if (encrypted.isEmpty()) {
        co_return QString();
    }
    try {
        co_return EncryptedString::openText(encrypted, key,
                                            QStringLiteral("Invalid or corrupted ciphertext length."));
    } catch (const std::exception& error) {
        std::printf("[METADATA_CRYPTO] Decryption error: %s\n", error.what());
        std::fflush(stdout);
        throw AppException(QStringLiteral("Déchiffrement échoué : Clé invalide ou données corrompues."));
    }
}

QCoro::Task<QString> MetadataCryptoService::encryptToBase64(QByteArray bytes, QByteArray key) const {
    co_return EncryptedString::seal(bytes, key);
}

const QByteArray& MetadataCryptoService::metadataSalt() {
    static const QByteArray salt = [] {
        QByteArray bytes(kMetadataSaltSize, Qt::Uninitialized);
        for (int i = 0; i < kMetadataSaltSize; ++i) {
            bytes[i] = static_cast<char>(i ^ framework::settings::kMemberKeySaltConstant);
        }
        return bytes;
    }();
    return salt;
}

} // namespace quorvantis::identity
