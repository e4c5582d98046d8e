/*
 * Parsing runs without exceptions and yields a discarded value on malformed text, so broken JSON
 * and valid non-objects such as [1] both end in the one format error.
 */
#include "vault/records/decrypted_json_object.h"

#include "errors/format_error.h"

namespace quorvantis::vault {

nlohmann::ordered_json decryptedJsonObject(const QString& plain) {
    auto object = nlohmann::ordered_json::parse(plain.toStdString(), nullptr, false);
    if (!object.is_object()) {
        throw framework::FormatError(
            QStringLiteral("Métadonnées déchiffrées illisibles : objet JSON attendu."));
    }
    return object;
}

} // namespace quorvantis::vault
