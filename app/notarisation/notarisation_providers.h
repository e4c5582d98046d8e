#pragma once

#include "notarisation/services/local_notarisations_notifier.h"
#include "notarisation/services/notarisation_repository.h"
#include "notarisation/services/review_prompt_service.h"
#include "state/notifier_provider.h"
#include "state/provider.h"

#include <memory>

namespace quorvantis::notarisation {

// The one repository of the user's proofs, rebuilt when the box store changes.
extern const framework::state::Provider<std::shared_ptr<NotarisationRepository>>
    notarisationRepositoryProvider;
// The local proofs, newest first.
extern const framework::state::NotifierProvider<LocalNotarisationsNotifier> localNotarisationsProvider;
// The store review prompt's counters, over the box store.
extern const framework::state::Provider<std::shared_ptr<ReviewPromptService>> reviewPromptServiceProvider;

} // namespace quorvantis::notarisation
