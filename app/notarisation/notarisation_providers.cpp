/*
 * Wires the notarisation services together as global providers, each with a builder or notifier
 * type that says how its value is made. The repository, the review prompt and the folder store all
 * watch the same box store, so a change of that store rebuilds all three. The builders name
 * providers defined in other files, and the construction order of globals across files is not
 * fixed, so none of them may run before static initialisation is over.
 */
#include "notarisation/notarisation_providers.h"

#include "folders/app_folders.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/hosted_auth_provider.h"
#include "identity_providers.h"
#include "localisation/localisation_provider.h"
#include "shell/backend/backend_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/store/secure_box_providers.h"
#include "signed_in_uid_reader.h"

#include <QDateTime>

namespace quorvantis::notarisation {

using framework::state::Lifetime;
using framework::state::NotifierProvider;
using framework::state::Provider;
using framework::state::Ref;

// Only the box store is watched among the providers named here directly; the others are read while
// the repository is being built. Turning a read into a watch would add a reason to rebuild the
// repository.
const Provider<std::shared_ptr<NotarisationRepository>> notarisationRepositoryProvider(
    "notarisationRepositoryProvider",
    [](Ref& ref) {
        NotarisationRepository::Parts parts;
        parts.store = ref.watch(shell::secureBoxStoreProvider);
        parts.signedInUid = auth::signedInUidReader(ref);
        parts.documentsFolder = framework::AppFolders::documents();
        parts.console = shell::DiagnosticLogger::printToStdout;
        // Handed over as a function, so the time is taken at each call and not fixed when the
        // repository is built.
        parts.clock = [] {
            return QDateTime::currentMSecsSinceEpoch();
        };
        parts.hostedAuth = ref.read(framework::hostedAuthProvider);
        parts.documents = ref.read(framework::documents::firebaseFirestoreProvider);
        parts.metadataCrypto = ref.read(identity::metadataCryptoProvider);
        parts.localisation = ref.read(framework::localisationProvider);
        parts.backendAccess = ref.read(shell::backendAccessProvider);
        parts.backendOrigin = ref.read(shell::backendOriginProvider);
        return std::make_shared<NotarisationRepository>(std::move(parts));
    },
    Lifetime::keepAlive);

const NotifierProvider<LocalNotarisationsNotifier> localNotarisationsProvider("localNotarisationsProvider",
                                                                              Lifetime::keepAlive);

// Given StoreReview::unavailable() as its store review part. Its clock returns a QDateTime, unlike
// the millisecond clocks of the repository and the folder store.
const Provider<std::shared_ptr<ReviewPromptService>> reviewPromptServiceProvider(
    "reviewPromptServiceProvider",
    [](Ref& ref) {
        return std::make_shared<ReviewPromptService>(
            ref.watch(shell::secureBoxStoreProvider), ReviewPromptService::StoreReview::unavailable(),
            [] { return QDateTime::currentDateTime(); }, shell::DiagnosticLogger::printToStdout);
    },
    Lifetime::keepAlive);

// The return type is spelled out so that the lambda yields the std::function the provider holds,
// whatever the type of printToStdout itself.
const Provider<std::function<void(const QString&)>> explorerConsoleProvider(
    "explorerConsoleProvider",
    [](Ref&) -> std::function<void(const QString&)> { return shell::DiagnosticLogger::printToStdout; },
    Lifetime::keepAlive);

// Takes its console through explorerConsoleProvider instead of naming the logger, so replacing
// that one provider redirects the store's lines as well.
const Provider<std::shared_ptr<LocalFolderStore>> localFolderStoreProvider(
    "localFolderStoreProvider",
    [](Ref& ref) {
        return std::make_shared<LocalFolderStore>(ref.watch(shell::secureBoxStoreProvider),
                                                  ref.watch(explorerConsoleProvider),
                                                  [] { return QDateTime::currentMSecsSinceEpoch(); });
    },
    Lifetime::keepAlive);

const NotifierProvider<LocalFoldersNotifier> localFoldersProvider("localFoldersProvider",
                                                                  Lifetime::keepAlive);

} // namespace quorvantis::notarisation
