/*
 * Creates the four verifier steps for one layout and forwards each state to all of them, so they
 * show the same moment. A restart goes the other way, from the fields to the shared notifier.
 */
#include "verification/screens/hash_verifier_steps.h"

#include "localisation/localisation_provider.h"
#include "state/provider_container.h"
#include "verification/verification_providers.h"
#include "verification/widgets/compare_step.h"
#include "verification/widgets/decrypt_step.h"
#include "verification/widgets/fingerprint_step.h"
#include "verification/widgets/import_step.h"

namespace quorvantis::verification {

// The localisation is read once here for the fingerprint step, while the other three receive the
// container itself.
HashVerifierSteps::HashVerifierSteps(framework::state::ProviderContainer& container, HashVerifierForm form,
                                     QWidget& host, framework::TimerSource& timers)
    : importStep(new ImportStep(container, form))
    , fingerprintStep(new FingerprintStep(*container.read(framework::localisationProvider), form, timers))
    , compareStep(new CompareStep(container, form))
    , decryptStep(new DecryptStep(container, form, host))
    , m_container(container) {}

void HashVerifierSteps::render(const HashVerifierState& state) {
    importStep->render(state);
    fingerprintStep->render(state);
    compareStep->render(state);
    decryptStep->render(state);
}

// The reset comes last, so whatever clearing the fields leaves in the state is overwritten by the
// initial one.
void HashVerifierSteps::restart() {
    compareStep->clearField();
    decryptStep->clearField();
    m_container.notifier(hashVerifierProvider).reset();
}

} // namespace quorvantis::verification
