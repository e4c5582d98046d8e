#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorvantis::identity {

// BIP-39 mnemonics over the English word list: 11 bits per word, a checksum of entropy bits / 32 taken
// from the start of the entropy's SHA-256.
class Bip39 {
public:
    static const QStringList& wordList();
    // 16 to 32 bytes, a multiple of 4; words joined by single blanks.
    static QString entropyToMnemonic(const QByteArray& entropy);
    // The entropy of 12, 15, 18, 21 or 24 listed words separated by single blanks whose checksum matches;
    // nothing for anything else.
    static std::optional<QByteArray> mnemonicToEntropy(const QString& mnemonic);
    // Twelve words from 128 bits of secure random entropy.
    static QString generateMnemonic();
};

} // namespace quorvantis::identity
