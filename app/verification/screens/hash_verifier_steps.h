#pragma once

#include "tasks/timer_source.h"
#include "verification/models/hash_verifier_state.h"
#include "verification/widgets/hash_verifier_form.h"

class QWidget;

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::verification {

class CompareStep;
class DecryptStep;
class FingerprintStep;
class ImportStep;

// The four steps of one layout, made for its form; the layout places them, and they belong to it.
class HashVerifierSteps {
public:
    HashVerifierSteps(framework::state::ProviderContainer& container, HashVerifierForm form, QWidget& host,
                      framework::TimerSource& timers);

    void render(const HashVerifierState& state);
    // Empties both fields, then the state.
    void restart();

    ImportStep* importStep;
    FingerprintStep* fingerprintStep;
    CompareStep* compareStep;
    DecryptStep* decryptStep;

private:
    framework::state::ProviderContainer& m_container;
};

} // namespace quorvantis::verification
