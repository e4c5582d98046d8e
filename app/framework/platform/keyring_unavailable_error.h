#pragma once

#include "platform/platform_exception.h"

namespace quorvantis::framework {

// The system keyring is locked, or no keyring service is running. What it keeps is intact: the call
// succeeds once the user unlocks or starts the keyring.
class KeyringUnavailableError : public PlatformException {
public:
    static constexpr char kCode[] = "keyring_unavailable";

    explicit KeyringUnavailableError(const QString& message)
        : PlatformException(QString::fromLatin1(kCode), message) {}
};

} // namespace quorvantis::framework
