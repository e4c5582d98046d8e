#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace quorvantis::vault {

// The decrypted text of a cloud record as a JSON object; a format error when it is not one.
nlohmann::ordered_json decryptedJsonObject(const QString& plain);

} // namespace quorvantis::vault
