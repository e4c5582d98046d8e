#pragma once

#include "notarisation/services/local_notarisations_notifier.h"
#include "notarisation/services/notarisation_repository.h"
#include "state/notifier_provider.h"
#include "state/provider.h"

#include <memory>

namespace quorvantis::notarisation {

// The one repository of the user's proofs, rebuilt when the box store changes.
extern const framework::state::Provider<std::shared_ptr<NotarisationRepository>>
    notarisationRepositoryProvider;
// The local proofs, newest first.
extern const framework::state::NotifierProvider<LocalNotarisationsNotifier> localNotarisationsProvider;

} // namespace quorvantis::notarisation
