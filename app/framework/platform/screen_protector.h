#pragma once

#include "quorvantis/channels/binary_messenger.h"

#include <QCoroTask>

namespace quorvantis::framework {

// Keeps the window out of screenshots and screen recordings while a secret is shown, through the
// screen-protection plugin. Where the desktop cannot do it, isAvailable is false and protect and unprotect
// fail with a PlatformException whose code is "unavailable".
class ScreenProtector {
public:
    static constexpr char kUnavailable[] = "unavailable";

    explicit ScreenProtector(channels::BinaryMessenger& messenger)
        : m_messenger(messenger) {}
    virtual ~ScreenProtector() = default;

    virtual QCoro::Task<bool> isAvailable();
    virtual QCoro::Task<> protect();
    virtual QCoro::Task<> unprotect();

private:
    channels::BinaryMessenger& m_messenger;
};

} // namespace quorvantis::framework
