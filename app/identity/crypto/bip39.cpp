/*
 * Converts between raw entropy and word phrases by treating entropy plus checksum as one bit
 * string, most significant bit first, cut into 11-bit indexes into a sorted word list. Both
 * directions build the checksum with the same helper, so a phrase is accepted only if the checksum
 * computed from its decoded entropy agrees. An entropy of the wrong size throws, while a phrase
 * that cannot be decoded gives an empty optional.
 */
#include "identity/crypto/bip39.h"

#include "errors/app_exception.h"
#include "identity/pqc/secure_random.h"

#include <algorithm>
#include <openssl/crypto.h>
#include <openssl/sha.h>
#include <stdexcept>
#include <vector>

namespace quorvantis::identity {

namespace detail {
extern const char kBip39EnglishWords[];
}

namespace {

constexpr int kBitsPerWord = 11;
// 2048 is 2 to the power 11, so an 11-bit index can never fall outside the list.
constexpr qsizetype kWordCount = 2048;
constexpr qsizetype kGeneratedEntropySize = 16;

// Bit 0 is the top bit of byte 0. Bit 10, for example, is in byte 1 and is reached by a shift of
// 5.
bool bitAt(const std::vector<unsigned char>& bytes, int bit) {
    return (bytes[bit / 8] >> (7 - bit % 8)) & 1;
}

void setBit(std::vector<unsigned char>& bytes, int bit) {
    bytes[bit / 8] = static_cast<unsigned char>(bytes[bit / 8] | (1 << (7 - bit % 8)));
}

// The entropy followed by its SHA-256, as a bit string source.
std::vector<unsigned char> withChecksum(const QByteArray& entropy) {
    std::vector<unsigned char> bits(entropy.begin(), entropy.end());
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bits.data(), bits.size(), digest);
    bits.insert(bits.end(), std::begin(digest), std::end(digest));
    return bits;
}

} // namespace

const QStringList& Bip39::wordList() {
    // Built once, at first use. If the check below throws, the static stays uninitialized and the
    // next call tries again.
    static const QStringList words = [] {
        QStringList list = QString::fromLatin1(detail::kBip39EnglishWords).split(u'\n', Qt::SkipEmptyParts);
        // The order matters as much as the count, because mnemonicToEntropy finds words by binary
        // search.
        if (list.size() != kWordCount || !std::is_sorted(list.begin(), list.end())) {
            throw framework::AppException(QStringLiteral("Liste de mots BIP-39 corrompue."));
        }
        return list;
    }();
    return words;
}

QString Bip39::entropyToMnemonic(const QByteArray& entropy) {
    if (entropy.size() < 16 || entropy.size() > 32 || entropy.size() % 4 != 0) {
        throw std::invalid_argument("BIP-39 entropy must be 16 to 32 bytes, a multiple of 4");
    }
    std::vector<unsigned char> bits = withChecksum(entropy);
    const int entropyBits = static_cast<int>(entropy.size()) * 8;
    // 16 bytes give 128 + 4 = 132 bits, so 12 words; 32 bytes give 256 + 8 = 264 bits, so 24
    // words.
    const int words = (entropyBits + entropyBits / 32) / kBitsPerWord;
    QStringList chosen;
    for (int word = 0; word < words; ++word) {
        int index = 0;
        for (int bit = 0; bit < kBitsPerWord; ++bit) {
            index = (index << 1) | (bitAt(bits, word * kBitsPerWord + bit) ? 1 : 0);
        }
        chosen.append(wordList()[index]);
    }
    // The buffer starts with the entropy in clear; OPENSSL_cleanse is used because a plain memset
    // before release may be optimized away.
    OPENSSL_cleanse(bits.data(), bits.size());
    return chosen.join(u' ');
}

std::optional<QByteArray> Bip39::mnemonicToEntropy(const QString& mnemonic) {
    // Empty parts are kept, so a doubled, leading or trailing blank yields an empty word, which
    // the list lookup rejects.
    const QStringList words = mnemonic.split(u' ');
    if (words.size() < 12 || words.size() > 24 || words.size() % 3 != 0) {
        return std::nullopt;
    }
    const int totalBits = static_cast<int>(words.size()) * kBitsPerWord;
    // One bit in 33 is checksum: 12 words make 132 bits, 4 of checksum and 128 of entropy.
    const int checksumBits = totalBits / 33;
    const int entropyBits = totalBits - checksumBits;
    std::vector<unsigned char> bits(static_cast<size_t>((totalBits + 7) / 8), 0);
    const QStringList& list = wordList();
    for (int word = 0; word < words.size(); ++word) {
        const auto found = std::lower_bound(list.begin(), list.end(), words[word]);
        if (found == list.end() || *found != words[word]) {
            return std::nullopt;
        }
        const int index = static_cast<int>(found - list.begin());
        for (int bit = 0; bit < kBitsPerWord; ++bit) {
            if ((index >> (kBitsPerWord - 1 - bit)) & 1) {
                setBit(bits, word * kBitsPerWord + bit);
            }
        }
    }
    QByteArray entropy(reinterpret_cast<const char*>(bits.data()), entropyBits / 8);
    // The digest follows the entropy here just as the checksum follows it in the phrase, so both
    // are compared from position entropyBits.
    const std::vector<unsigned char> expected = withChecksum(entropy);
    for (int bit = 0; bit < checksumBits; ++bit) {
        if (bitAt(bits, entropyBits + bit) != bitAt(expected, entropyBits + bit)) {
            return std::nullopt;
        }
    }
    return entropy;
}

QString Bip39::generateMnemonic() {
    QByteArray entropy(kGeneratedEntropySize, Qt::Uninitialized);
    fillSecureRandom(entropy.data(), kGeneratedEntropySize);
    QString mnemonic = entropyToMnemonic(entropy);
    OPENSSL_cleanse(entropy.data(), static_cast<size_t>(entropy.size()));
    return mnemonic;
}

} // namespace quorvantis::identity
