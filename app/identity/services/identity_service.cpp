/*
 * Brings a recovery phrase to one normal form before it is validated or stored, so that case and
 * spacing do not matter to what is kept in the box.
 */
#include "identity/services/identity_service.h"

#include "identity/crypto/bip39.h"

#include <stdexcept>

namespace quorvantis::identity {

// "  Abandon   ABLE " becomes "abandon able"; tabs and line breaks count as white space too.
QString IdentityService::normaliseMnemonic(const QString& phrase) {
    return phrase.toLower().simplified();
}

bool IdentityService::isValidBip39(const QString& normalForm) {
    return Bip39::mnemonicToEntropy(normalForm).has_value();
}

bool IdentityService::validateMnemonic(const QString& phrase) {
    const QString normalForm = normaliseMnemonic(phrase);
    return !normalForm.isEmpty() && isValidBip39(normalForm);
}

QString IdentityService::generateMnemonic() {
    return Bip39::generateMnemonic();
}

std::optional<QString> IdentityService::readUserMnemonic() const {
    return m_store.readBoxString(QString::fromLatin1(kMnemonicKey));
}

// Validates the stored text again, so an entry that is present but not a valid phrase counts as
// none.
bool IdentityService::hasValidMnemonic() const {
    const std::optional<QString> stored = readUserMnemonic();
    return stored && !stored->isEmpty() && validateMnemonic(*stored);
}

// Validation comes before the write, so a refused phrase leaves the earlier entry in place.
QCoro::Task<> IdentityService::saveUserMnemonic(QString phrase) {
    const QString normalForm = normaliseMnemonic(phrase);
    if (normalForm.isEmpty() || !isValidBip39(normalForm)) {
        throw std::invalid_argument("Invalid BIP-39 mnemonic phrase");
    }
    co_await m_store.writeBoxString(QString::fromLatin1(kMnemonicKey), normalForm);
}

} // namespace quorvantis::identity
