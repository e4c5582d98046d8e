#pragma once

#include "shell/store/secure_box_store.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace quorvantis::identity {

// The recovery phrase of this installation: normal form, BIP-39 validation, and its entry in the local
// box. The phrase never leaves the machine.
class IdentityService {
public:
    static constexpr char kMnemonicKey[] = "user_mnemonic";

    explicit IdentityService(shell::SecureBoxStore& store)
        : m_store(store) {}

    // Trimmed, lower case, every run of white space replaced by one blank.
    static QString normaliseMnemonic(const QString& phrase);
    // BIP-39 decoding of a phrase already in normal form; false for any failure.
    static bool isValidBip39(const QString& normalForm);
    static bool validateMnemonic(const QString& phrase);
    // Twelve words from 128 bits of secure random entropy, already in normal form.
    static QString generateMnemonic();

    // The stored text as stored, or nothing when no identity is set up.
    std::optional<QString> readUserMnemonic() const;
    bool hasValidMnemonic() const;
    // Stores the normal form of a valid phrase, replacing any earlier one; an invalid phrase stores
    // nothing and throws std::invalid_argument("Invalid BIP-39 mnemonic phrase").
    QCoro::Task<> saveUserMnemonic(QString phrase);

private:
    shell::SecureBoxStore& m_store;
};

} // namespace quorvantis::identity
