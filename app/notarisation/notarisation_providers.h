#pragma once

#include "notarisation/services/local_folder_store.h"
#include "notarisation/services/local_folders_notifier.h"
#include "notarisation/services/local_notarisations_notifier.h"
#include "notarisation/services/notarisation_repository.h"
#include "notarisation/services/review_prompt_service.h"
#include "state/notifier_provider.h"
#include "state/provider.h"

#include <functional>
#include <memory>

namespace quorvantis::notarisation {

// The one repository of the user's proofs, rebuilt when the box store changes.
extern const framework::state::Provider<std::shared_ptr<NotarisationRepository>>
    notarisationRepositoryProvider;
// The local proofs, newest first.
extern const framework::state::NotifierProvider<LocalNotarisationsNotifier> localNotarisationsProvider;
// The store review prompt's counters, over the box store.
extern const framework::state::Provider<std::shared_ptr<ReviewPromptService>> reviewPromptServiceProvider;
// Where the explorer's tagged lines go: standard output, never the diagnostics log.
extern const framework::state::Provider<std::function<void(const QString&)>> explorerConsoleProvider;
// The explorer's folder lists in the box, rebuilt when the box store changes.
extern const framework::state::Provider<std::shared_ptr<LocalFolderStore>> localFolderStoreProvider;
// The signed-in user's folders, shared by both explorer layouts and the proof detail.
extern const framework::state::NotifierProvider<LocalFoldersNotifier> localFoldersProvider;

} // namespace quorvantis::notarisation
