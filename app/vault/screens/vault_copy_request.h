#pragma once

#include <QString>
#include <functional>

namespace quorvantis::vault {

// What a copy button of the vault asks its layout to put on the clipboard: the value, the label named in
// the confirmation, and whether the value is a secret (a password, the phrase).
struct VaultCopyRequest {
    QString value;
    QString label;
    bool secret = false;
};

using VaultCopy = std::function<void(const VaultCopyRequest&)>;

} // namespace quorvantis::vault
