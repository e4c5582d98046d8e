#pragma once

#include "state/async_notifier.h"

#include <QCoroTask>

namespace quorvantis::shell {

// Whether onboarding is completed on this installation, read from secure storage.
class OnboardingNotifier : public framework::state::AsyncNotifier<bool> {
public:
    // Writes the flag: the state passes through loading to data(true), or to an error when the write
    // fails; nothing is thrown.
    QCoro::Task<> completeOnboarding();

protected:
    // Any failure of the read counts as not completed.
    QCoro::Task<bool> build() override;
};

} // namespace quorvantis::shell
