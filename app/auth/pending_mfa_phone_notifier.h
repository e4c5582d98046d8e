#pragma once

#include "state/notifier.h"

#include <QString>
#include <optional>

namespace quorvantis::auth {

// The phone number ("+" dialling code and national number) given at sign-up, waiting for the second-factor
// enrolment; set directly by the sign-up screen, never checked here.
class PendingMfaPhoneNotifier : public framework::state::Notifier<std::optional<QString>> {
public:
    using NotifierBase::setState;

protected:
    std::optional<QString> build() override { return std::nullopt; }
};

} // namespace quorvantis::auth
