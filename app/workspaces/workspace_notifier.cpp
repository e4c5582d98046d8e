/*
 * Holds the state of one user's shared workspaces: the decrypted list, the selected workspace, its
 * key, and its decrypted bundles, folders, members and audit rows. A build starts the list watch,
 * and each list it gives is decrypted and published. A selection unwraps the member's copy of the
 * key, fills a key ring with the other versions, publishes the newest key and then follows four
 * collections whose snapshots are merged into the state one kind at a time. The user's operations
 * write through the repository and take their keys from that ring or from the member's stored
 * copy. The user, the selection or the ring can change at a co_await, so late results are compared
 * with m_generation, the Selection object and the run counters before they reach the state.
 */
#include "workspaces/workspace_notifier.h"

#include "auth_providers.h"
#include "errors/app_exception.h"
#include "errors/error_text_form.h"
#include "hosted/hosted_service_error.h"
#include "identity_providers.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "session_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "tasks/start_detached.h"
#include "workspaces/invites/invite_code.h"
#include "workspaces/models/workspace_audit_entry.h"
#include "workspaces/stream_error_text.h"
#include "workspaces/workspace_decryption_exception.h"
#include "workspaces/workspace_list_watch.h"
#include "workspaces/workspace_providers.h"
#include "workspaces/workspace_repository.h"

#include <algorithm>

namespace quorvantis::workspaces {

using framework::AppException;
using framework::documents::QuerySnapshot;
using framework::state::AsyncValue;

namespace {

QString textOf(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// How a failure reads in the state: a key that does not open by its type's name, any other failure as
// "Exception: " and its text, which screens strip again.
QString failureText(const std::exception& error) {
    if (dynamic_cast<const WorkspaceDecryptionException*>(&error) != nullptr) {
        return QStringLiteral("WorkspaceDecryptionException");
    }
    if (dynamic_cast<const AppException*>(&error) != nullptr) {
        return framework::errorTextForm(error);
    }
    // runSelection strips exactly this prefix before it shows a failure, so the two literals must
    // stay equal.
    return QStringLiteral("Exception: ") + textOf(error);
}

// One listed workspace with its name and description under the key of its current version, caught up
// from the member's copy through the rotations without writing; unchanged when that fails.
QCoro::Task<WorkspaceModel> decryptListed(std::shared_ptr<WorkspaceRepository> repository,
                                          WorkspaceModel workspace, QString uid,
                                          std::optional<QByteArray> memberKey,
                                          WorkspaceNotifier::Console console) {
    // Without a member key nothing can be opened, so the entry goes back as it came and still
    // takes its place in the list.
    if (!memberKey) {
        co_return workspace;
    }
    // A failure is kept inside this run: decryptWorkspaceList awaits the runs one after another,
    // and an exception leaving one of them would cost the whole list.
    try {
        const std::optional<WorkspaceMember> member =
            co_await repository->getWorkspaceMember(workspace.id, uid);
        if (!member) {
            co_return workspace;
        }
        const WorkspaceCipher& cipher = repository->cipher();
        QByteArray key = co_await cipher.unwrapWorkspaceKey(member->encryptedWmk, *memberKey);
        // Each rotation wraps its new key under the one before it. With the member at version 2
        // and the workspace at 4, rotations 3 and 4 are read and opened in that order. A missing
        // rotation is passed over here, leaving the key as it was, whereas catchUp raises an
        // error.
        for (qint64 version = member->wmkVersion + 1; version <= workspace.wmkVersion; ++version) {
            if (const std::optional<QString> wrapped =
                    co_await repository->readRotationKey(workspace.id, version)) {
                key = co_await cipher.unwrapWorkspaceKey(*wrapped, key);
            }
        }
        QString name = co_await cipher.decryptWorkspaceString(workspace.encryptedName, key);
        std::optional<QString> description;
        if (workspace.encryptedDescription) {
            description = co_await cipher.decryptWorkspaceString(*workspace.encryptedDescription, key);
        }
        // The name and description are set only on this copy, once both have opened, so a failure
        // halfway never gives a half-decrypted entry.
        co_return workspace.copyWith(std::nullopt, std::move(name), std::move(description));
    } catch (const std::exception& error) {
        console(QStringLiteral("[WORKSPACE_PROVIDER] Impossible de déchiffrer le workspace ") + workspace.id +
                QStringLiteral(": ") + textOf(error));
    }
    co_return workspace;
}

// The snapshot's documents converted, each that does not convert left out with the stream's error line.
template <typename Convert>
auto convertDocuments(const QuerySnapshot& snapshot, Convert convert, const QString& errorLabel,
                      const WorkspaceNotifier::Console& console) {
    // The call to front() stands inside decltype and is never run, so an empty snapshot is fine
    // and gives an empty vector.
    std::vector<decltype(convert(snapshot.docs().front()))> models;
    for (const auto& document : snapshot.docs()) {
        // The try is inside the loop so that a document that does not convert costs only itself
        // and not the rest of the snapshot.
        try {
            models.push_back(convert(document));
        } catch (const std::exception& error) {
            console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur stream ") + errorLabel +
                    QStringLiteral(": ") + textOf(error));
        }
    }
    return models;
}

// An item's metadata: its text under the ring's keys, read as JSON by fromMap.
template <typename FromMap>
auto openMetadata(std::shared_ptr<const WorkspaceKeyRing> ring, QString encrypted, qint64 version,
                  FromMap fromMap) -> QCoro::Task<decltype(fromMap(nlohmann::ordered_json()))> {
    // Failures of the decryption, of the JSON parser and of fromMap all leave as exceptions;
    // applyBundles and applyDirectories catch them for each item.
    const QString text = co_await ring->decrypt(std::move(encrypted), version);
    co_return fromMap(nlohmann::ordered_json::parse(text.toStdString()));
}

// Both comparisons are strict and the sort is stable, so items with equal keys keep the order of
// the snapshot in either direction.
template <typename T, typename Key> void sortBy(std::vector<T>& items, Key key, bool newestFirst) {
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return newestFirst ? key(a) > key(b) : key(a) < key(b); });
}

} // namespace

// One selection: replaced by the next selection, a removal of its workspace or a rebuild. Each kind of
// snapshot counts its runs, so a run overtaken by a later snapshot of its kind changes nothing.
struct WorkspaceNotifier::Selection {
    QString workspaceId;
    // The value of m_generation when the selection was made; isCurrent compares the two, so a
    // rebuild ends the selection's claim on the state.
    qint64 generation = 0;
    // A snapshot takes the next number when its run starts and compares it when its decryption is
    // done. If the first takes 1 and a second takes 2 meanwhile, the first finds 2 at its end and
    // publishes nothing. Members have no counter, because applyMembers never suspends.
    qint64 bundleRuns = 0;
    qint64 directoryRuns = 0;
    qint64 auditRuns = 0;
};

WorkspaceNotifier::WorkspaceNotifier()
    : WorkspaceNotifier(shell::DiagnosticLogger::printToStdout) {}

WorkspaceNotifier::WorkspaceNotifier(Console console)
    : m_console(std::move(console)) {}

// Defaulted here because Selection, which the class only declares, is complete in this place.
WorkspaceNotifier::~WorkspaceNotifier() = default;

// Ends what the build before it had started, then follows the workspaces of the signed-in user. It
// gives an empty state in every case; the list comes later through decryptWorkspaceList.
QCoro::Task<WorkspaceState> WorkspaceNotifier::build() {
    // Raised before anything else, so operations still suspended from the build before find
    // another number and leave the new state alone.
    ++m_generation;
    const auto& auth = ref().watch(auth::authControllerProvider);
    // The operations ask the authentication stream who is signed in at the moment they act: kept open
    // here so that it has its answer ready then.
    ref().listen(
        auth::authStateProvider,
        framework::state::Listener<framework::state::AsyncValue<std::optional<framework::HostedUser>>>(
            [](const auto*, const auto&) {}));
    // Done ahead of the early returns below, so that after a sign-out, or without a valid
    // mnemonic, no subscription and no key ring of the user before is left.
    cancelWorkspaceSubscriptions();
    const std::optional<auth::AppUser>* user = auth.valueOrNull();
    // There are two levels to test: a null pointer when the controller holds no value, and an
    // empty optional when its value is that nobody is signed in.
    if (user == nullptr || !user->has_value()) {
        co_return WorkspaceState{};
    }
    if (!ref().read(identity::identityServiceProvider)->hasValidMnemonic()) {
        co_return WorkspaceState{};
    }
    listenToMyWorkspaces((*user)->uid);
    // The dispose callback holds the notifier weakly, so registering it does not keep the notifier
    // alive.
    const std::weak_ptr<WorkspaceNotifier> weak = std::static_pointer_cast<WorkspaceNotifier>(retain());
    ref().onDispose([weak] {
        if (const auto notifier = weak.lock()) {
            notifier->cancelWorkspaceSubscriptions();
        }
    });
    co_return WorkspaceState{};
}

// Gives an empty state when the notifier is unmounted or holds no data, so callers can chain
// copyWith without testing for null. The result is a copy and does not follow later changes.
WorkspaceState WorkspaceNotifier::current() const {
    if (!mounted() || state().valueOrNull() == nullptr) {
        return WorkspaceState{};
    }
    return *state().valueOrNull();
}

// The one place that sets the state. Failures go in as data too, in the error field, so the list
// and the selection stay beside them.
void WorkspaceNotifier::publish(WorkspaceState next) {
    setState(AsyncValue<WorkspaceState>::data(std::move(next)));
}

// The error lasts until the next publish whose changes carry none, since copyWith clears an absent
// error while it keeps the other absent fields.
void WorkspaceNotifier::setError(const QString& error) {
    WorkspaceState::Changes changes;
    changes.error = error;
    publish(current().copyWith(std::move(changes)));
}

// Reads the user at the moment of the call, not the one build saw. No value in the stream and
// nobody signed in both give nullopt, which callers turn into an error or a refusal.
std::optional<QString> WorkspaceNotifier::signedInUid() {
    const auto* user = ref().read(auth::authStateProvider).valueOrNull();
    if (user == nullptr || !user->has_value()) {
        return std::nullopt;
    }
    return (*user)->uid;
}

// Ends the list watch and the selection but leaves the published state as it is; a caller that
// goes on must publish one that fits. With m_listed empty, the first list of a later watch has
// nothing to compare with and cannot declare a selection gone.
void WorkspaceNotifier::cancelWorkspaceSubscriptions() {
    m_listWatch.reset();
    m_listed.clear();
    dropSelection();
}

// Ends the four collection subscriptions and forgets the ring. Runs still decrypting hold their
// own ring and Selection through shared pointers, finish their work and are then refused by
// isCurrent. The workspaceKey in the published state stays until the caller replaces that state.
void WorkspaceNotifier::dropSelection() {
    for (auto* subscription : {&m_bundles, &m_directories, &m_members, &m_auditLog}) {
        subscription->reset();
    }
    m_ring.reset();
    m_selection.reset();
}

// Replaces the list watch with a new one for this user. Besides build, a join and the dissolution
// of the selected workspace come through here.
void WorkspaceNotifier::listenToMyWorkspaces(const QString& uid) {
    // The old watch goes before the new one is made, so two never feed the state together.
    m_listWatch.reset();
    m_listed.clear();
    const std::weak_ptr<WorkspaceNotifier> weak = std::static_pointer_cast<WorkspaceNotifier>(retain());
    // Copied so that the error callback needs no notifier.
    const Console console = m_console;
    m_listWatch =
        ref()
            .read(workspaceRepositoryProvider)
            ->watchMyWorkspaces(
                uid,
                [weak, uid](std::vector<WorkspaceModel> list) {
                    // A list that arrives after the notifier has gone is dropped. The callback
                    // cannot wait, so the decryption runs detached.
                    if (const auto notifier = weak.lock()) {
                        framework::startDetached(notifier->decryptWorkspaceList(std::move(list), uid));
                    }
                },
                [console](const QString& error) {
                    console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur stream workspaces: ") + error);
                });
}

// Decrypts all entries of one list at the same time, then publishes them together if neither a
// newer list nor a rebuild has come in between. It also ends the selection of a workspace that has
// left the list.
QCoro::Task<> WorkspaceNotifier::decryptWorkspaceList(std::vector<WorkspaceModel> list, QString uid) {
    // Holds the notifier until the coroutine ends; a detached run has no caller to do so, and the
    // members are used again after each suspension.
    const auto self = retain();
    // The watch can give lists faster than they decrypt. If run 5 is still waiting when run 6
    // starts, m_listRuns is 6 and run 5 publishes nothing.
    const qint64 run = ++m_listRuns;
    const qint64 generation = m_generation;
    const std::shared_ptr<WorkspaceRepository> repository = ref().read(workspaceRepositoryProvider);
    const std::shared_ptr<identity::MetadataCryptoService> crypto =
        ref().read(identity::metadataCryptoProvider);
    // One derivation for the whole list; the key goes with the run.
    std::optional<QByteArray> memberKey;
    // Without a recovery phrase the key stays empty and the list is still published, its entries
    // as the watch gave them.
    if (const std::optional<QString> phrase =
            ref().read(identity::identityServiceProvider)->readUserMnemonic()) {
        memberKey = co_await crypto->deriveMnemonicKey(*phrase);
    }
    // Started together, so their reads are on their way at once.
    std::vector<QCoro::Task<WorkspaceModel>> runs;
    runs.reserve(list.size());
    for (WorkspaceModel& workspace : list) {
        // QCoro tasks begin when they are called, so each runs to its first suspension right here.
        runs.push_back(decryptListed(repository, std::move(workspace), uid, memberKey, m_console));
    }
    std::vector<WorkspaceModel> decrypted;
    decrypted.reserve(runs.size());
    for (QCoro::Task<WorkspaceModel>& workspaceRun : runs) {
        // Awaited in list order, whichever finishes first, so the order given by the watch is
        // kept.
        decrypted.push_back(co_await workspaceRun);
    }
    // Tested after the last co_await: nothing suspends between here and publish, so the answer
    // still holds when the state is set.
    if (!mounted() || run != m_listRuns || generation != m_generation) {
        co_return;
    }
    QSet<QString> ids;
    for (const WorkspaceModel& workspace : decrypted) {
        ids.insert(workspace.id);
    }
    WorkspaceState next = current();
    // A workspace this list gave before and no longer gives is gone: so is its selection.
    if (next.selectedWorkspaceId && m_listed.contains(*next.selectedWorkspaceId) &&
        !ids.contains(*next.selectedWorkspaceId)) {
        // With {A, B} listed before and only {A} now, a selected B is dropped, and starting from
        // an empty state also removes its key, bundles and members. A selected C that m_listed has
        // never held is kept, since it may have been joined before any list named it.
        dropSelection();
        next = WorkspaceState{};
    }
    m_listed = ids;
    // Taken before decrypted is moved into the changes, as the log line below needs the count.
    const auto count = decrypted.size();
    WorkspaceState::Changes changes;
    changes.workspaces = std::move(decrypted);
    publish(next.copyWith(std::move(changes)));
    m_console(QStringLiteral("[WORKSPACE_PROVIDER] ") + QString::number(count) +
              QStringLiteral(" workspace(s) reçu(s) et déchiffré(s)"));
}

// Gives the invite code of the new workspace, or nullopt with the failure in the state's error
// field. It does not add the workspace to the state's list itself.
QCoro::Task<std::optional<QString>>
WorkspaceNotifier::createWorkspace(QString name, std::optional<QString> description, QDateTime expiry) {
    const auto self = retain();
    const qint64 generation = m_generation;
    try {
        const framework::Localisation& localisation = *ref().read(framework::localisationProvider);
        const std::optional<QString> phrase =
            ref().read(identity::identityServiceProvider)->readUserMnemonic();
        if (!phrase) {
            throw AppException(localisation.tr("ui.workspace_provider.seed_phrase_non_configuree"));
        }
        const std::shared_ptr<WorkspaceRepository> repository = ref().read(workspaceRepositoryProvider);
        const QByteArray memberKey =
            co_await ref().read(identity::metadataCryptoProvider)->deriveMnemonicKey(*phrase);
        // Made before the documents because it is passed to the call that creates them, and it is
        // the value handed back to the caller.
        const QString code = generateInviteCode();
        const WorkspaceModel workspace = co_await repository->createWorkspaceDocuments(
            std::move(name), std::move(description), code, std::move(expiry), memberKey);
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Workspace créé: ") + workspace.id);
        // Returned without a generation check: the workspace has been created, whatever happened
        // to the notifier in the meantime.
        co_return code;
    } catch (const std::exception& error) {
        const QString text = failureText(error);
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur création workspace: ") + text);
        // After a rebuild the state may belong to another user, so the failure is then only
        // logged.
        if (mounted() && generation == m_generation) {
            setError(text);
        }
    }
    co_return std::nullopt;
}

// Works in two stages. The first joins, and its failure gives nullopt and an error in the state.
// The second only tries to show the workspace at once, and the id is returned even when that
// fails.
QCoro::Task<std::optional<QString>> WorkspaceNotifier::joinWorkspace(QString code) {
    const auto self = retain();
    const qint64 generation = m_generation;
    const std::shared_ptr<WorkspaceRepository> repository = ref().read(workspaceRepositoryProvider);
    // Declared outside the first try because the second stage needs both the key and the result of
    // the join.
    QByteArray memberKey;
    JoinedWorkspace joined;
    try {
        const framework::Localisation& localisation = *ref().read(framework::localisationProvider);
        const std::optional<QString> phrase =
            ref().read(identity::identityServiceProvider)->readUserMnemonic();
        if (!phrase) {
            throw AppException(localisation.tr("ui.workspace_provider.seed_phrase_non_configuree"));
        }
        memberKey = co_await ref().read(identity::metadataCryptoProvider)->deriveMnemonicKey(*phrase);
        joined = co_await repository->joinWorkspaceByCode(std::move(code), memberKey);
    } catch (const std::exception& error) {
        const QString text = failureText(error);
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur joinWorkspace: ") + text);
        if (mounted() && generation == m_generation) {
            setError(text);
        }
        co_return std::nullopt;
    }
    // The membership is committed: from here on the join has succeeded, whatever else fails.
    if (!mounted() || generation != m_generation) {
        // The state now belongs to another build, so it is left untouched, but the caller still
        // learns of the join.
        co_return joined.id;
    }
    const std::optional<QString> uid = signedInUid();
    try {
        std::optional<WorkspaceMember> member;
        // When the join brings no stored workspace, or nobody is signed in any more, there is
        // nothing to decrypt here and the early entry is skipped.
        if (joined.stored && uid) {
            member = co_await repository->getWorkspaceMember(joined.id, *uid);
        }
        if (member) {
            const WorkspaceCipher& cipher = repository->cipher();
            const QByteArray key = co_await cipher.unwrapWorkspaceKey(member->encryptedWmk, memberKey);
            QString name = co_await cipher.decryptWorkspaceString(joined.stored->encryptedName, key);
            std::optional<QString> description;
            if (joined.stored->encryptedDescription) {
                description =
                    co_await cipher.decryptWorkspaceString(*joined.stored->encryptedDescription, key);
            }
            if (mounted() && generation == m_generation) {
                std::vector<WorkspaceModel> workspaces = current().workspaces;
                // An entry with the same id is removed first, so joining a workspace already
                // listed gives no duplicate. The new entry stands at the end until the next list
                // from the watch brings its own order.
                std::erase_if(workspaces,
                              [&](const WorkspaceModel& listed) { return listed.id == joined.id; });
                workspaces.push_back(
                    joined.stored->copyWith(std::nullopt, std::move(name), std::move(description)));
                WorkspaceState::Changes changes;
                changes.workspaces = std::move(workspaces);
                publish(current().copyWith(std::move(changes)));
            }
        }
    } catch (const std::exception& error) {
        // Only logged: an error in the state would present a join that succeeded as a failure.
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur joinWorkspace: ") + failureText(error));
    }
    if (uid && mounted() && generation == m_generation) {
        // Also reached when the early entry could not be shown. The list in the state stays until
        // the new watch gives one, and clearing m_listed keeps that first list from dropping a
        // selection.
        listenToMyWorkspaces(*uid);
    }
    co_return joined.id;
}

// Compares the Selection object and not the workspace id: selecting the same workspace twice makes
// two objects, and runs of the first are refused. A null selection is never current.
bool WorkspaceNotifier::isCurrent(const std::shared_ptr<Selection>& selection) const {
    return mounted() && selection && m_selection == selection && selection->generation == m_generation;
}

// Applies the changes to the state as it is now and not to a copy taken before decrypting, so
// bundles, folders, members and audit rows that arrive in any order do not overwrite one another.
void WorkspaceNotifier::publishFor(const std::shared_ptr<Selection>& selection,
                                   WorkspaceState::Changes changes) {
    if (isCurrent(selection)) {
        publish(current().copyWith(std::move(changes)));
    }
}

// Publishes the loading state before its first suspension, then awaits runSelection, which ends in
// either an opened workspace or an error under the same id.
QCoro::Task<> WorkspaceNotifier::selectWorkspace(QString workspaceId) {
    const auto self = retain();
    // Nothing of the workspace selected before stays under the new id, not even when this one fails.
    dropSelection();
    const auto selection = std::make_shared<Selection>();
    selection->workspaceId = workspaceId;
    selection->generation = m_generation;
    m_selection = selection;
    // Built from an empty state with only the list carried over, so the key, content, current
    // folder and error of the earlier selection all disappear.
    WorkspaceState start;
    start.workspaces = current().workspaces;
    start.selectedWorkspaceId = workspaceId;
    start.isLoading = true;
    publish(std::move(start));
    co_await runSelection(std::move(workspaceId), selection);
}

// Loads the member and the workspace, opens the key, completes the ring forwards and backwards,
// decrypts the name and only then publishes and subscribes. It does not retain the notifier
// itself: selectWorkspace does so while it awaits this.
QCoro::Task<> WorkspaceNotifier::runSelection(QString workspaceId, std::shared_ptr<Selection> selection) {
    try {
        const framework::Localisation& localisation = *ref().read(framework::localisationProvider);
        const std::shared_ptr<WorkspaceRepository> repository = ref().read(workspaceRepositoryProvider);
        const WorkspaceCipher& cipher = repository->cipher();
        const std::optional<QString> uid = signedInUid();
        if (!uid) {
            throw AppException(localisation.tr("ui.workspace_provider.utilisateur_non_connecte"));
        }
        const std::optional<QString> phrase =
            ref().read(identity::identityServiceProvider)->readUserMnemonic();
        if (!phrase) {
            throw AppException(localisation.tr("ui.workspace_provider.seed_phrase_non_configuree"));
        }
        const QByteArray memberKey =
            co_await ref().read(identity::metadataCryptoProvider)->deriveMnemonicKey(*phrase);
        const std::optional<WorkspaceMember> member =
            co_await repository->getWorkspaceMember(workspaceId, *uid);
        if (!member) {
            throw AppException(localisation.tr("ui.workspace_provider.vous_n_etes_pas_membre"));
        }
        const std::optional<WorkspaceModel> workspace = co_await repository->getWorkspace(workspaceId);
        if (!workspace) {
            throw AppException(localisation.tr("ui.workspace_provider.workspace_introuvable"));
        }
        QByteArray key;
        try {
            key = co_await cipher.unwrapWorkspaceKey(member->encryptedWmk, memberKey);
        } catch (const WorkspaceDecryptionException&) {
            // Only a key that does not open becomes this message, because the member's copy is
            // then wrapped under another phrase. Other failures go on to the outer handler
            // unchanged.
            throw AppException(localisation.tr("ui.workspace_provider.identity_mismatch"));
        }
        const auto ring = std::make_shared<WorkspaceKeyRing>();
        // The ring must hold the member's version before catchUp and walkBack run, as both start
        // from that key.
        ring->add(member->wmkVersion, key);
        if (member->wmkVersion < workspace->wmkVersion) {
            m_console(QStringLiteral("[WORKSPACE_PROVIDER] Retard de clé détecté (v") +
                      QString::number(member->wmkVersion) + QStringLiteral(" < v") +
                      QString::number(workspace->wmkVersion) +
                      QStringLiteral("). Lancement de la mise à jour successive..."));
            // With the member at 2 and the workspace at 4, this adds versions 3 and 4 to the ring
            // and gives the key of 4. When the versions are equal, the key opened above is already
            // the right one for the name below.
            key = co_await catchUp(workspaceId, *uid, memberKey, ring, member->wmkVersion,
                                   workspace->wmkVersion);
        }
        // Starts at the member's own version, since everything above it is already in the ring.
        // Done before the subscriptions, so the first bundle snapshot can already open items
        // written under older keys.
        co_await walkBack(workspaceId, ring, member->wmkVersion);
        QString name = co_await cipher.decryptWorkspaceString(workspace->encryptedName, key);
        std::optional<QString> description;
        if (workspace->encryptedDescription) {
            description = co_await cipher.decryptWorkspaceString(*workspace->encryptedDescription, key);
        }
        // If another selection has replaced this one, nothing is published. A member key that
        // catchUp has stored stays valid, as it does not depend on the selection.
        if (!isCurrent(selection)) {
            co_return;
        }
        const WorkspaceModel opened =
            workspace->copyWith(std::nullopt, std::move(name), std::move(description));
        std::vector<WorkspaceModel> workspaces = current().workspaces;
        // Only an entry already in the list is replaced; a workspace the list does not hold is not
        // added.
        std::replace_if(
            workspaces.begin(), workspaces.end(),
            [&](const WorkspaceModel& listed) { return listed.id == workspaceId; }, opened);
        WorkspaceState::Changes changes;
        changes.workspaces = std::move(workspaces);
        changes.selectedWorkspaceId = workspaceId;
        changes.workspaceKey = key;
        changes.isLoading = false;
        publish(current().copyWith(std::move(changes)));
        // The ring and the published workspaceKey are set without a suspension in between, because
        // the operations ask for both and expect them to belong together.
        m_ring = ring;
        // The watches capture m_selection, which is this selection: the check above has passed and
        // nothing has suspended since.
        watchWorkspaceBundles(workspaceId, ring);
        watchWorkspaceDirectories(workspaceId, ring);
        watchWorkspaceMembers(workspaceId);
        watchWorkspaceAuditLog(workspaceId, ring);
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Workspace ") + workspaceId +
                  QStringLiteral(" sélectionné, WMK v") + QString::number(workspace->wmkVersion) +
                  QStringLiteral(" déchiffrée"));
    } catch (const std::exception& error) {
        // The failure of a replaced selection must not appear under the one now selected.
        if (!isCurrent(selection)) {
            co_return;
        }
        QString text = failureText(error);
        // Turns "Exception: text" into "text". A text without the prefix, such as the name of the
        // decryption failure, stays whole.
        if (text.startsWith(QStringLiteral("Exception: "))) {
            text.remove(0, QStringLiteral("Exception: ").size());
        }
        // The selected id stays set so that the error appears under it. If the failure came before
        // the key was published, there is neither key nor ring, and operations that need them
        // refuse.
        WorkspaceState::Changes changes;
        changes.error = std::move(text);
        changes.isLoading = false;
        publish(current().copyWith(std::move(changes)));
    }
}

// Brings a key forward from memberVersion to currentVersion, then stores the result as the
// member's own copy so that the next opening need not repeat the walk. The ring must already hold
// memberVersion, and it receives each version passed on the way. From 2 to 4, rotation 3 opens
// with key 2 and rotation 4 with key 3. missingKey names the message for a gap.
QCoro::Task<QByteArray> WorkspaceNotifier::catchUp(QString workspaceId, QString uid, QByteArray memberKey,
                                                   std::shared_ptr<WorkspaceKeyRing> ring,
                                                   qint64 memberVersion, qint64 currentVersion,
                                                   const char* missingKey) {
    const framework::Localisation& localisation = *ref().read(framework::localisationProvider);
    const std::shared_ptr<WorkspaceRepository> repository = ref().read(workspaceRepositoryProvider);
    QByteArray key = ring->keyOf(memberVersion);
    for (qint64 version = memberVersion + 1; version <= currentVersion; ++version) {
        const std::optional<QString> wrapped = co_await repository->readRotationKey(workspaceId, version);
        // A gap ends the walk, because the later keys are reachable only through the missing one.
        // The member's stored copy has not been touched at this point and keeps its old version.
        if (!wrapped) {
            throw AppException(
                localisation.tr(missingKey, {{QStringLiteral("v"), QString::number(version)}}));
        }
        key = co_await repository->cipher().unwrapWorkspaceKey(*wrapped, key);
        ring->add(version, key);
    }
    // Done only after the whole chain has opened: the stored key and the version written beside it
    // must belong together.
    const QString rewrapped = co_await repository->cipher().wrapWorkspaceKey(key, memberKey);
    co_await repository->updateMemberKey(workspaceId, uid, rewrapped, currentVersion);
    m_console(QStringLiteral("[WORKSPACE_PROVIDER] Clé mise à jour avec succès vers v") +
              QString::number(currentVersion));
    co_return key;
}

// Shared by the four watches. It resolves the notifier for each snapshot and passes it to
// onSnapshot, so the handlers need to capture only the ring and the selection.
framework::documents::SnapshotSubscription WorkspaceNotifier::followCollection(const QString& workspaceId,
                                                                               const QString& collectionId,
                                                                               const QString& errorLabel,
                                                                               OnSnapshot onSnapshot) {
    // Held weakly because the notifier owns the subscription and the subscription owns this
    // callback; a strong pointer would close a circle and neither would be destroyed.
    const std::weak_ptr<WorkspaceNotifier> weak = std::static_pointer_cast<WorkspaceNotifier>(retain());
    const Console console = m_console;
    return ref()
        .read(workspaceRepositoryProvider)
        ->workspaceCollection(workspaceId, collectionId)
        .snapshots()
        .listen(
            [weak, onSnapshot = std::move(onSnapshot)](const QuerySnapshot& snapshot) {
                if (const auto notifier = weak.lock()) {
                    onSnapshot(*notifier, snapshot);
                }
            },
            [console, errorLabel](const QString& code, const QString& message) {
                // A stream error is only logged; what the state already shows stays.
                console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur stream ") + errorLabel +
                        QStringLiteral(": ") + streamErrorText(code, message));
            });
}

// The callback keeps the ring it was made with, so a later ring reaches it only by subscribing
// again, as adoptRing does.
void WorkspaceNotifier::watchWorkspaceBundles(const QString& workspaceId,
                                              std::shared_ptr<const WorkspaceKeyRing> ring) {
    m_bundles = followCollection(
        workspaceId, QStringLiteral("bundles"), QStringLiteral("bundles"),
        [ring, selection = m_selection](WorkspaceNotifier& notifier, const QuerySnapshot& snapshot) {
            framework::startDetached(notifier.applyBundles(snapshot, ring, selection));
        });
}

void WorkspaceNotifier::watchWorkspaceDirectories(const QString& workspaceId,
                                                  std::shared_ptr<const WorkspaceKeyRing> ring) {
    // The first string is the collection that is read, the second only the label in the log lines.
    m_directories = followCollection(
        workspaceId, QStringLiteral("directories"), QStringLiteral("dossiers"),
        [ring, selection = m_selection](WorkspaceNotifier& notifier, const QuerySnapshot& snapshot) {
            framework::startDetached(notifier.applyDirectories(snapshot, ring, selection));
        });
}

// Takes no ring, since member documents are read without decryption. The snapshot is therefore
// applied directly and needs no detached run.
void WorkspaceNotifier::watchWorkspaceMembers(const QString& workspaceId) {
    m_members = followCollection(
        workspaceId, QStringLiteral("members"), QStringLiteral("membres"),
        [selection = m_selection](WorkspaceNotifier& notifier, const QuerySnapshot& snapshot) {
            notifier.applyMembers(snapshot, selection);
        });
}

void WorkspaceNotifier::watchWorkspaceAuditLog(const QString& workspaceId,
                                               std::shared_ptr<const WorkspaceKeyRing> ring) {
    m_auditLog = followCollection(
        workspaceId, QStringLiteral("auditLog"), QStringLiteral("auditLog"),
        [ring, selection = m_selection](WorkspaceNotifier& notifier, const QuerySnapshot& snapshot) {
            framework::startDetached(notifier.applyAuditLog(snapshot, ring, selection));
        });
}

// Converts and sorts the bundles, opens their metadata one by one, then publishes both together.
// The snapshot is taken by value because the reference given to the callback need not outlive the
// first suspension.
QCoro::Task<> WorkspaceNotifier::applyBundles(QuerySnapshot snapshot,
                                              std::shared_ptr<const WorkspaceKeyRing> ring,
                                              std::shared_ptr<Selection> selection) {
    const auto self = retain();
    // Refused before the run is counted, as a replaced selection has no more use for the
    // decryption.
    if (!isCurrent(selection)) {
        co_return;
    }
    const qint64 run = ++selection->bundleRuns;
    const framework::Localisation& localisation = *ref().read(framework::localisationProvider);
    std::vector<WorkspaceBundleModel> bundles = convertDocuments(
        snapshot, [](const auto& document) { return workspaceBundleFromMap(document.data()); },
        QStringLiteral("bundles"), m_console);
    sortBy(
        bundles, [](const WorkspaceBundleModel& bundle) { return bundle.createdAt; }, true);
    QHash<QString, WorkspaceBundleMetadata> metadata;
    for (const WorkspaceBundleModel& bundle : bundles) {
        // There is no text to open, so the bundle gets a placeholder title and keeps its author;
        // trying to decrypt would leave it without metadata.
        if (bundle.encryptedMetadata.isEmpty()) {
            WorkspaceBundleMetadata untitled;
            untitled.title = localisation.tr("ui.workspace_bundle_model.sans_titre");
            untitled.authorUid = bundle.authorUid;
            metadata.insert(bundle.bundleId, std::move(untitled));
            continue;
        }
        try {
            // Each bundle names the key version it was written under. One written at version 1
            // needs that key even when the ring's newest is 3, which is why walkBack collects the
            // older ones.
            metadata.insert(bundle.bundleId,
                            co_await openMetadata(ring, bundle.encryptedMetadata, bundle.wmkVersion,
                                                  workspaceBundleMetadataFromMap));
        } catch (const std::exception& error) {
            // The bundle stays in the list without a metadata entry. moveProof refuses such a
            // bundle and deleteDirectory passes it over.
            m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur déchiffrement bundle ") + bundle.bundleId +
                      QStringLiteral(": ") + textOf(error));
        }
    }
    // This test stops a run overtaken by a later snapshot of the same selection; the one in
    // publishFor stops a run whose selection has been replaced. Both are needed.
    if (run != selection->bundleRuns) {
        co_return;
    }
    WorkspaceState::Changes changes;
    changes.bundles = std::move(bundles);
    changes.bundleMetadata = std::move(metadata);
    publishFor(selection, std::move(changes));
}

// Follows the same course as applyBundles, with its own run counter so that a bundle snapshot does
// not cancel a folder run.
QCoro::Task<> WorkspaceNotifier::applyDirectories(QuerySnapshot snapshot,
                                                  std::shared_ptr<const WorkspaceKeyRing> ring,
                                                  std::shared_ptr<Selection> selection) {
    const auto self = retain();
    if (!isCurrent(selection)) {
        co_return;
    }
    const qint64 run = ++selection->directoryRuns;
    const framework::Localisation& localisation = *ref().read(framework::localisationProvider);
    std::vector<WorkspaceDirectoryModel> directories = convertDocuments(
        snapshot,
        [](const auto& document) { return workspaceDirectoryFromMap(document.data(), document.id()); },
        QStringLiteral("dossiers"), m_console);
    sortBy(
        directories, [](const WorkspaceDirectoryModel& folder) { return folder.updatedAt; }, true);
    QHash<QString, WorkspaceDirectoryMetadata> metadata;
    for (const WorkspaceDirectoryModel& folder : directories) {
        if (folder.encryptedMetadata.isEmpty()) {
            WorkspaceDirectoryMetadata untitled;
            untitled.name = localisation.tr("ui.workspace_directory_model.sans_titre");
            metadata.insert(folder.id, std::move(untitled));
            continue;
        }
        try {
            // No version is taken from the folder itself, unlike a bundle, so the ring is asked
            // with its newest one.
            metadata.insert(folder.id,
                            co_await openMetadata(ring, folder.encryptedMetadata, ring->newestVersion(),
                                                  workspaceDirectoryMetadataFromMap));
        } catch (const std::exception& error) {
            m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur déchiffrement dossier ") + folder.id +
                      QStringLiteral(": ") + textOf(error));
        }
    }
    if (run != selection->directoryRuns) {
        co_return;
    }
    WorkspaceState::Changes changes;
    changes.directories = std::move(directories);
    changes.directoryMetadata = std::move(metadata);
    // Set even when the snapshot has no documents, which lets a reader of the state tell a
    // workspace without folders from one whose folders have not arrived.
    changes.directoriesLoaded = true;
    publishFor(selection, std::move(changes));
}

// Has no suspension, so snapshots take effect in the order they arrive and none can overtake
// another. Members are sorted with the earliest to join first.
void WorkspaceNotifier::applyMembers(const QuerySnapshot& snapshot, std::shared_ptr<Selection> selection) {
    std::vector<WorkspaceMember> members = convertDocuments(
        snapshot, [](const auto& document) { return workspaceMemberFromMap(document.data()); },
        QStringLiteral("membres"), m_console);
    sortBy(
        members, [](const WorkspaceMember& member) { return member.joinedAt; }, false);
    WorkspaceState::Changes changes;
    changes.members = std::move(members);
    publishFor(selection, std::move(changes));
}

// Gives one row for each converted entry, newest first, including entries that do not open, so
// that none disappears from the log unnoticed.
QCoro::Task<> WorkspaceNotifier::applyAuditLog(QuerySnapshot snapshot,
                                               std::shared_ptr<const WorkspaceKeyRing> ring,
                                               std::shared_ptr<Selection> selection) {
    const auto self = retain();
    if (!isCurrent(selection)) {
        co_return;
    }
    const qint64 run = ++selection->auditRuns;
    std::vector<WorkspaceAuditEntry> entries = convertDocuments(
        snapshot,
        [](const auto& document) { return workspaceAuditEntryFromMap(document.id(), document.data()); },
        QStringLiteral("auditLog"), m_console);
    sortBy(
        entries, [](const WorkspaceAuditEntry& entry) { return entry.timestamp; }, true);
    std::vector<DecryptedAuditRow> rows;
    rows.reserve(entries.size());
    for (const WorkspaceAuditEntry& entry : entries) {
        // Starts as an undecrypted row with an empty text; the flag is set only after decrypt has
        // returned, so an entry that does not open keeps these values.
        DecryptedAuditRow row{entry.actorUid, QString(), false, entry.timestamp};
        try {
            row.text = co_await ring->decrypt(entry.encryptedAction, ring->newestVersion());
            row.isDecrypted = true;
        } catch (const WorkspaceDecryptionException&) {
            // Shown as undecryptable; the key ring has written why.
        }
        rows.push_back(std::move(row));
    }
    if (run != selection->auditRuns) {
        co_return;
    }
    WorkspaceState::Changes changes;
    changes.auditRows = std::move(rows);
    publishFor(selection, std::move(changes));
}

// Runs shareProof and turns its exceptions into false with a log line; the state's error field is
// not used.
QCoro::Task<bool> WorkspaceNotifier::shareProofToWorkspace(ProofShare share) {
    const auto self = retain();
    try {
        // Copied first because share is moved away in the next call and the log line still needs
        // the id.
        const QString workspaceId = share.workspaceId;
        co_await shareProof(std::move(share));
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Preuve partagée avec succès dans le workspace ") +
                  workspaceId);
        co_return true;
    } catch (const std::exception& error) {
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur lors du partage de la preuve: ") +
                  textOf(error));
    }
    co_return false;
}

// Gives false for every failure of moveProof, with the reason only in the log.
QCoro::Task<bool> WorkspaceNotifier::moveWorkspaceProof(QString bundleId, std::optional<QString> target) {
    const auto self = retain();
    try {
        co_await moveProof(std::move(bundleId), std::move(target));
        co_return true;
    } catch (const std::exception& error) {
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur déplacement preuve: ") + failureText(error));
    }
    co_return false;
}

// Moves a bundle by encrypting its metadata again with another directoryId and writing it over the
// stored one; an absent target means the root. The new place is not put into the state here.
QCoro::Task<> WorkspaceNotifier::moveProof(QString bundleId, std::optional<QString> target) {
    const framework::Localisation& localisation = *ref().read(framework::localisationProvider);
    const WorkspaceState state = current();
    // Held for the whole move. A ring is replaced by a new object and not altered once it is in
    // use, so newestVersion and keyOf agree even if the key rotates meanwhile.
    const std::shared_ptr<const WorkspaceKeyRing> ring = m_ring;
    const std::optional<QString> uid = signedInUid();
    if (!state.selectedWorkspaceId || !state.workspaceKey || !uid || !ring) {
        throw AppException(localisation.tr("ui.workspace_provider.workspace_non_selectionne_ou_non"));
    }
    const QString workspaceId = *state.selectedWorkspaceId;
    // This iterator and the metadata one below point into the local copy of the state, so they
    // stay valid over the suspensions while new snapshots replace the published state.
    const auto bundle =
        std::find_if(state.bundles.begin(), state.bundles.end(),
                     [&](const WorkspaceBundleModel& listed) { return listed.bundleId == bundleId; });
    const auto metadata = state.bundleMetadata.constFind(bundleId);
    // Both are required: a bundle whose metadata did not open has no title or tags to carry over,
    // and rewriting it would lose them.
    if (bundle == state.bundles.end() || metadata == state.bundleMetadata.constEnd()) {
        throw AppException(localisation.tr("ui.workspace_provider.preuve_dechiffree_introuvable"));
    }
    const std::shared_ptr<WorkspaceRepository> repository = ref().read(workspaceRepositoryProvider);
    // A folder deleted by another member since the list was read takes nothing in.
    if (target && !co_await repository->directoryExists(workspaceId, *target)) {
        throw AppException(localisation.tr("ui.workspace_provider.dossier_cible_introuvable"));
    }
    WorkspaceBundleMetadata moved = *metadata;
    moved.directoryId = target;
    // The bundle is written under the newest key whatever it had before: one stored at version 1
    // in a ring up to 3 is saved at version 3.
    const qint64 version = ring->newestVersion();
    WorkspaceBundleModel rewritten = co_await repository->buildEncryptedWorkspaceBundle(
        bundleId, std::move(moved), ring->keyOf(version), version);
    // The builder is given neither of these, so they are carried over from the listed bundle.
    // Otherwise the move could change the author and the place in the list, which is sorted by
    // createdAt.
    rewritten.authorUid = bundle->authorUid;
    rewritten.createdAt = bundle->createdAt;
    // The last argument lets the save write over an existing document; shareProof shows that
    // without it the answer can be already-exists.
    co_await repository->saveWorkspaceBundle(std::move(rewritten), workspaceId, true);

    WorkspaceAuditEvent event{WorkspaceAuditEventType::bundleMoved,
                              {{QStringLiteral("title"), metadata->title}}};
    const auto folder =
        target ? state.directoryMetadata.constFind(*target) : state.directoryMetadata.constEnd();
    // No target gives root. A target whose name was decrypted gives directory and the name as a
    // further parameter. A target that exists but has no metadata in this state gives unknown, so
    // no name is invented.
    AuditDestination destination = AuditDestination::root;
    if (target) {
        destination = folder != state.directoryMetadata.constEnd() ? AuditDestination::directory
                                                                   : AuditDestination::unknown;
    }
    event.params.emplace_back(QStringLiteral("destination"), auditDestinationName(destination));
    if (destination == AuditDestination::directory) {
        event.params.emplace_back(QStringLiteral("directory"), folder->name);
    }
    const QString action =
        co_await repository->cipher().encryptWorkspaceString(auditEventToJson(event), ring->keyOf(version));
    // Written after the save, so a move that fails leaves no entry in the log.
    co_await repository->auditLog().writeAuditLogEntry(*uid, action, workspaceId);
}

// Checks the selection, key, user and ring once and hands them back as copies. A folder operation
// thus finishes on the workspace it began with, even if the user selects another while it waits.
// It throws when one is absent, so it must be called inside the caller's try.
WorkspaceNotifier::FolderContext WorkspaceNotifier::folderContext() {
    FolderContext context;
    context.state = current();
    context.ring = m_ring;
    const std::optional<QString> uid = signedInUid();
    if (!context.state.selectedWorkspaceId || !context.state.workspaceKey || !uid || !context.ring) {
        throw AppException(ref()
                               .read(framework::localisationProvider)
                               ->tr("ui.workspace_provider.workspace_non_selectionne_ou_non"));
    }
    context.workspaceId = *context.state.selectedWorkspaceId;
    context.key = *context.state.workspaceKey;
    context.uid = *uid;
    return context;
}

QCoro::Task<WorkspaceNotifier::DirectoryCreation>
WorkspaceNotifier::createWorkspaceDirectory(QString name, QString colorHex, std::optional<QString> parentId) {
    const auto self = retain();
    if (mounted()) {
        publish(current().copyWith({})); // an absent error clears it
    }
    try {
        co_await createDirectory(std::move(name), std::move(colorHex), std::move(parentId));
        co_return DirectoryCreation{true, {}};
    } catch (const std::exception& error) {
        const QString text = failureText(error);
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur création dossier: ") + text);
        // The error goes back to the caller's snack bar: in the state it would replace the vault.
        co_return DirectoryCreation{false, text};
    }
}

QCoro::Task<> WorkspaceNotifier::createDirectory(QString name, QString colorHex,
                                                 std::optional<QString> parentId) {
    const FolderContext context = folderContext();
    const std::shared_ptr<WorkspaceRepository> repository = ref().read(workspaceRepositoryProvider);
    // The empty list means the new folder starts without bundles. The name is passed without a
    // move because the audit event below needs it too.
    const WorkspaceDirectoryModel folder = co_await repository->buildEncryptedWorkspaceDirectory(
        QStringList(), std::move(colorHex), WorkspaceRepository::newUuidV4(), name, std::move(parentId),
        context.key);
    co_await repository->saveWorkspaceDirectory(folder, context.workspaceId);
    WorkspaceAuditEvent event{WorkspaceAuditEventType::directoryCreated, {}};
    event.params.emplace_back(QStringLiteral("name"), name);
    co_await repository->auditLog().logWorkspaceEvent(context.uid, std::move(event), context.key,
                                                      context.workspaceId);
}

QCoro::Task<bool> WorkspaceNotifier::updateWorkspaceDirectory(QString folderId, QString colorHex,
                                                              QString newName) {
    const auto self = retain();
    try {
        co_await updateDirectory(std::move(folderId), std::move(colorHex), std::move(newName));
        co_return true;
    } catch (const std::exception& error) {
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur mise à jour dossier: ") + failureText(error));
    }
    co_return false;
}

// Writes the whole folder again, not just the changed fields, and therefore needs the folder's
// decrypted metadata from the state.
QCoro::Task<> WorkspaceNotifier::updateDirectory(QString folderId, QString colorHex, QString newName) {
    const FolderContext context = folderContext();
    const auto folder =
        std::find_if(context.state.directories.begin(), context.state.directories.end(),
                     [&](const WorkspaceDirectoryModel& listed) { return listed.id == folderId; });
    const auto metadata = context.state.directoryMetadata.constFind(folderId);
    if (folder == context.state.directories.end() || metadata == context.state.directoryMetadata.constEnd()) {
        throw AppException(ref()
                               .read(framework::localisationProvider)
                               ->tr("ui.workspace_provider.dossier_dechiffre_introuvable"));
    }
    const std::shared_ptr<WorkspaceRepository> repository = ref().read(workspaceRepositoryProvider);
    // The bundle ids and the parent are passed on from the listed folder; leaving them out would
    // empty the folder or move it.
    const WorkspaceDirectoryModel rewritten = co_await repository->buildEncryptedWorkspaceDirectory(
        metadata->bundleIds, std::move(colorHex), folderId, newName, folder->parentId, context.key);
    co_await repository->saveWorkspaceDirectory(rewritten, context.workspaceId);
    // Only a new name is logged. The same name with another colour saves the folder and writes no
    // audit entry.
    if (newName != metadata->name) {
        WorkspaceAuditEvent event{WorkspaceAuditEventType::directoryRenamed, {}};
        event.params.emplace_back(QStringLiteral("from"), metadata->name);
        event.params.emplace_back(QStringLiteral("to"), newName);
        co_await repository->auditLog().logWorkspaceEvent(context.uid, std::move(event), context.key,
                                                          context.workspaceId);
    }
}

QCoro::Task<bool> WorkspaceNotifier::deleteWorkspaceDirectory(QString folderId) {
    const auto self = retain();
    try {
        co_await deleteDirectory(std::move(folderId));
        co_return true;
    } catch (const std::exception& error) {
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur suppression dossier: ") + failureText(error));
    }
    co_return false;
}

// Moves the folder's bundles to the root and deletes the folder through one repository call. All
// bundles are encrypted before that call, so a failure on one of them ends the operation before
// any deletion is asked for.
QCoro::Task<> WorkspaceNotifier::deleteDirectory(QString folderId) {
    const FolderContext context = folderContext();
    const qint64 generation = m_generation;
    const std::shared_ptr<WorkspaceRepository> repository = ref().read(workspaceRepositoryProvider);
    const qint64 version = context.ring->newestVersion();
    const QByteArray proofKey = context.ring->keyOf(version);
    std::vector<WorkspaceBundleModel> moved;
    for (const WorkspaceBundleModel& bundle : context.state.bundles) {
        const auto metadata = context.state.bundleMetadata.constFind(bundle.bundleId);
        // A bundle whose metadata did not open is passed over, since its folder is not known here.
        // One at the root has an empty directoryId, which never equals folderId, and is passed
        // over as well.
        if (metadata == context.state.bundleMetadata.constEnd() || metadata->directoryId != folderId) {
            continue;
        }
        WorkspaceBundleMetadata atRoot = *metadata;
        atRoot.directoryId.reset();
        WorkspaceBundleModel rewritten = co_await repository->buildEncryptedWorkspaceBundle(
            bundle.bundleId, std::move(atRoot), proofKey, version);
        // As in moveProof, the author and creation time come from the listed bundle, so going back
        // to the root changes neither.
        rewritten.authorUid = bundle.authorUid;
        rewritten.createdAt = bundle.createdAt;
        moved.push_back(std::move(rewritten));
    }
    co_await repository->deleteWorkspaceDirectoryDocuments(context.uid, folderId, std::move(moved),
                                                           context.key, context.workspaceId);
    // The folder on screen is asked for again after the waits: the user may have gone elsewhere
    // meanwhile, and only someone still inside the deleted folder is taken out of it.
    if (mounted() && generation == m_generation && current().currentDirectoryId == folderId) {
        WorkspaceState::Changes changes;
        // This change is a function so that two cases stay apart: without a function the current
        // folder is kept, and a function giving nullopt goes to the root.
        changes.currentDirectoryId = [] {
            return std::optional<QString>();
        };
        publish(current().copyWith(std::move(changes)));
    }
}

// Changes only the state and reads nothing from the store; an absent id goes to the root. The
// folder is not looked up first.
void WorkspaceNotifier::navigateToDirectory(std::optional<QString> directoryId) {
    WorkspaceState::Changes changes;
    changes.currentDirectoryId = [directoryId] {
        return directoryId;
    };
    publish(current().copyWith(std::move(changes))); // the absent error clears it
    m_console(QStringLiteral("[WORKSPACE_PROVIDER] Navigation vers le dossier: ") +
              directoryId.value_or(QStringLiteral("null")));
}

// Derives the key from the recovery phrase for one operation and keeps no copy in the notifier.
// Without a phrase it throws, so callers use it inside a try or let the exception pass on.
QCoro::Task<QByteArray> WorkspaceNotifier::derivedMemberKey() {
    const std::optional<QString> phrase = ref().read(identity::identityServiceProvider)->readUserMnemonic();
    if (!phrase) {
        throw AppException(ref()
                               .read(framework::localisationProvider)
                               ->tr("ui.workspace_provider.seed_phrase_non_configuree"));
    }
    co_return co_await ref().read(identity::metadataCryptoProvider)->deriveMnemonicKey(*phrase);
}

// Collects the keys older than fromVersion, which the ring must already hold. The rotation of a
// version carries the previous key wrapped under that version's key: from 3, rotation 3 gives key
// 2 and rotation 2 gives key 1.
QCoro::Task<> WorkspaceNotifier::walkBack(QString workspaceId, std::shared_ptr<WorkspaceKeyRing> ring,
                                          qint64 fromVersion) {
    const std::shared_ptr<WorkspaceRepository> repository = ref().read(workspaceRepositoryProvider);
    // Ends at version 1, which has no earlier key, or as soon as the next older key is already in
    // the ring.
    for (qint64 version = fromVersion; version > 1 && !ring->contains(version - 1); --version) {
        try {
            const std::optional<WorkspaceRotation> rotation =
                co_await repository->readRotation(workspaceId, version);
            // Without the previous key the older ones cannot be reached either, so the walk ends
            // quietly with what it has found.
            if (!rotation || !rotation->previousEncryptedWmk) {
                co_return;
            }
            ring->add(version - 1, co_await repository->cipher().unwrapWorkspaceKey(
                                       *rotation->previousEncryptedWmk, ring->keyOf(version)));
        } catch (const std::exception& error) {
            // The items of the older versions stay unreadable; the selection itself stands.
            m_console(QStringLiteral("[WORKSPACE_PROVIDER] Clés antérieures à la v") +
                      QString::number(version) + QStringLiteral(" illisibles: ") + failureText(error));
            co_return;
        }
    }
}

// Puts a ring with a newer key in place of the selection's present one, after a revocation or a
// catch-up.
void WorkspaceNotifier::adoptRing(const std::shared_ptr<Selection>& selection,
                                  std::shared_ptr<const WorkspaceKeyRing> ring) {
    // If the selection was replaced meanwhile, the ring is dropped; the new key is already stored
    // and will be found at the next opening.
    if (!isCurrent(selection)) {
        return;
    }
    m_ring = ring;
    WorkspaceState::Changes changes;
    changes.workspaceKey = ring->keyOf(ring->newestVersion());
    publish(current().copyWith(std::move(changes)));
    const QString workspaceId = selection->workspaceId;
    // Subscribed again because the callbacks of the bundles, folders and audit log hold the old
    // ring and could not open items written under the new key.
    watchWorkspaceBundles(workspaceId, ring);
    watchWorkspaceDirectories(workspaceId, ring);
    watchWorkspaceMembers(workspaceId);
    watchWorkspaceAuditLog(workspaceId, ring);
}

// Removes a member and changes the workspace key in one repository call, then goes on with the new
// key. It gives false both when nothing usable is selected and when the call fails.
QCoro::Task<bool> WorkspaceNotifier::revokeMember(QString memberUid) {
    const auto self = retain();
    // Taken before the first suspension, so that adoptRing can tell whether the workspace is still
    // the selected one when the rotation is done.
    const std::shared_ptr<Selection> selection = m_selection;
    const std::shared_ptr<const WorkspaceKeyRing> ring = m_ring;
    const WorkspaceState state = current();
    const std::optional<QString> uid = signedInUid();
    if (!state.selectedWorkspaceId || !state.workspaceKey || !uid || !ring || !isCurrent(selection)) {
        co_return false;
    }
    try {
        const QByteArray memberKey = co_await derivedMemberKey();
        const WorkspaceRepository::RotatedKey rotated =
            co_await ref()
                .read(workspaceRepositoryProvider)
                ->revokeAndRotate(*uid, memberKey, std::move(memberUid), *state.workspaceKey,
                                  *state.selectedWorkspaceId);
        // A copy is extended and not the shared ring, which runs in progress may be reading. A
        // ring with versions 1 and 2 gives a new one with 1, 2 and 3, so older items still open.
        auto next = std::make_shared<WorkspaceKeyRing>(*ring);
        next->add(rotated.version, rotated.key);
        adoptRing(selection, std::move(next));
        co_return true;
    } catch (const std::exception& error) {
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur révocation membre: ") + failureText(error));
    }
    co_return false;
}

// Hands the change to the repository with the key and the id taken before the wait, so a new
// selection meanwhile does not redirect it. The member list in the state is not altered here.
QCoro::Task<bool> WorkspaceNotifier::changeMemberRole(QString memberUid, WorkspaceRole role) {
    const auto self = retain();
    const WorkspaceState state = current();
    const std::optional<QString> uid = signedInUid();
    if (!state.selectedWorkspaceId || !state.workspaceKey || !uid) {
        co_return false;
    }
    try {
        co_await ref()
            .read(workspaceRepositoryProvider)
            ->changeMemberRole(*uid, role, std::move(memberUid), *state.workspaceKey,
                               *state.selectedWorkspaceId);
        co_return true;
    } catch (const std::exception& error) {
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur changement de rôle: ") + failureText(error));
    }
    co_return false;
}

// Gives the workspace's newest key with its version, catching up first if a rotation has happened
// since the ring was filled. The caller must have checked that m_ring is set.
QCoro::Task<std::pair<QByteArray, qint64>>
WorkspaceNotifier::currentKeyOf(QString workspaceId, QString uid, std::shared_ptr<Selection> selection) {
    const std::shared_ptr<WorkspaceRepository> repository = ref().read(workspaceRepositoryProvider);
    const std::shared_ptr<const WorkspaceKeyRing> ring = m_ring;
    const std::optional<WorkspaceModel> workspace = co_await repository->getWorkspace(workspaceId);
    if (!workspace) {
        throw AppException(
            ref().read(framework::localisationProvider)->tr("ui.workspace_provider.workspace_introuvable"));
    }
    // With 3 held and the workspace at 3, the held key is returned at once. With the workspace at
    // 5, rotations 4 and 5 are opened first.
    const qint64 held = ring->newestVersion();
    if (held >= workspace->wmkVersion) {
        co_return std::pair(ring->keyOf(held), held);
    }
    const QByteArray memberKey = co_await derivedMemberKey();
    auto next = std::make_shared<WorkspaceKeyRing>(*ring);
    // catchUp fills next through the shared pointer, so the ring adopted below holds every version
    // up to the one returned.
    const QByteArray key = co_await catchUp(workspaceId, uid, memberKey, next, held, workspace->wmkVersion);
    adoptRing(selection, std::move(next));
    co_return std::pair(key, workspace->wmkVersion);
}

// Gives a new invite code for the selected workspace. Failures and an absent selection both give
// nullopt, and the state's error is not set.
QCoro::Task<std::optional<QString>> WorkspaceNotifier::regenerateInviteCode(QDateTime expiry) {
    const auto self = retain();
    const std::shared_ptr<Selection> selection = m_selection;
    const WorkspaceState state = current();
    if (!state.selectedWorkspaceId || !state.workspaceKey || !m_ring || !isCurrent(selection)) {
        co_return std::nullopt;
    }
    const QString workspaceId = *state.selectedWorkspaceId;
    try {
        const std::optional<QString> uid = signedInUid();
        if (!uid) {
            throw AppException(ref()
                                   .read(framework::localisationProvider)
                                   ->tr("ui.workspace_repository.workspace_utilisateur_non_connecte"));
        }
        // The key held since the selection may be older than the stored one, so the version is
        // checked against the workspace first; the code is then made with a key and version that
        // belong together.
        const auto [key, version] = co_await currentKeyOf(workspaceId, *uid, selection);
        co_return co_await ref()
            .read(workspaceRepositoryProvider)
            ->regenerateInviteCode(std::move(expiry), key, version, workspaceId);
    } catch (const std::exception& error) {
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur génération code: ") + failureText(error));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> WorkspaceNotifier::dissolveWorkspace(QString workspaceId) {
    const auto self = retain();
    const qint64 generation = m_generation;
    try {
        const framework::Localisation& localisation = *ref().read(framework::localisationProvider);
        const std::shared_ptr<WorkspaceRepository> repository = ref().read(workspaceRepositoryProvider);
        const std::optional<QString> uid = signedInUid();
        if (!uid) {
            throw AppException(localisation.tr("ui.workspace_provider.utilisateur_non_connecte"));
        }
        const std::optional<WorkspaceMember> member =
            co_await repository->getWorkspaceMember(workspaceId, *uid);
        // The role is read from the store at this moment and not from the member list in the
        // state, which may be older or belong to another workspace.
        if (!member || member->role != WorkspaceRole::owner) {
            throw AppException(localisation.tr("ui.workspace_provider.seul_le_proprietaire_peut_dissoudre"));
        }
        co_await repository->deleteWorkspaceTree(*uid, workspaceId);
        // Only the dissolution of the selected workspace resets the state here; for any other, the
        // state is left to the list watch.
        if (mounted() && generation == m_generation && current().selectedWorkspaceId == workspaceId) {
            WorkspaceState next;
            next.workspaces = current().workspaces;
            std::erase_if(next.workspaces,
                          [&](const WorkspaceModel& listed) { return listed.id == workspaceId; });
            // Ends the list watch along with the selection, which is why the watch has to be
            // started again just below.
            cancelWorkspaceSubscriptions();
            const std::optional<auth::AppUser>* user = ref().read(auth::authControllerProvider).valueOrNull();
            if (user != nullptr && user->has_value()) {
                listenToMyWorkspaces((*user)->uid);
            }
            publish(std::move(next));
        }
        co_return true;
    } catch (const std::exception& error) {
        m_console(QStringLiteral("[WORKSPACE_PROVIDER] Erreur dissolution workspace: ") + failureText(error));
    }
    co_return false;
}

// Encrypts a proof for the workspace named in the share, which need not be the selected one. It
// therefore opens the key from the member's stored copy and does not use m_ring.
QCoro::Task<> WorkspaceNotifier::shareProof(ProofShare share) {
    const framework::Localisation& localisation = *ref().read(framework::localisationProvider);
    const std::shared_ptr<WorkspaceRepository> repository = ref().read(workspaceRepositoryProvider);
    const WorkspaceCipher& cipher = repository->cipher();
    const auto* user = ref().read(auth::authStateProvider).valueOrNull();
    if (user == nullptr || !user->has_value()) {
        throw AppException(localisation.tr("ui.workspace_provider.utilisateur_non_connecte"));
    }
    // A copy, because the pointer leads into the provider's value, which may be replaced during
    // the waits below.
    const framework::HostedUser account = **user;
    const QByteArray memberKey = co_await derivedMemberKey();
    const std::optional<WorkspaceMember> member =
        co_await repository->getWorkspaceMember(share.workspaceId, account.uid);
    if (!member) {
        throw AppException(localisation.tr("ui.workspace_provider.vous_n_etes_pas_membre"));
    }
    const std::optional<WorkspaceModel> workspace = co_await repository->getWorkspace(share.workspaceId);
    if (!workspace) {
        throw AppException(localisation.tr("ui.workspace_provider.workspace_introuvable"));
    }
    QByteArray key = co_await cipher.unwrapWorkspaceKey(member->encryptedWmk, memberKey);
    if (member->wmkVersion < workspace->wmkVersion) {
        m_console(
            QStringLiteral("[WORKSPACE_PROVIDER] Retard de clé lors du partage. Lancement du catch-up..."));
        // This ring serves only the catch-up and goes with it; what lasts is the member copy that
        // catchUp stores. Afterwards key belongs to the workspace's version in both cases, as the
        // bundle below requires.
        auto ring = std::make_shared<WorkspaceKeyRing>();
        ring->add(member->wmkVersion, key);
        key = co_await catchUp(share.workspaceId, account.uid, memberKey, std::move(ring), member->wmkVersion,
                               workspace->wmkVersion,
                               "ui.workspace_provider.cle_de_transition_manquante_pour_2");
    }
    WorkspaceBundleMetadata metadata;
    metadata.title = share.title;
    metadata.description = share.description;
    metadata.tags = share.tags;
    metadata.authorUid = account.uid;
    // An account without an address leaves the field unset instead of storing an empty one; a null
    // record map below is left out in the same way.
    if (!account.email.isEmpty()) {
        metadata.authorEmail = account.email;
    }
    metadata.filePassword = share.filePassword;
    if (!share.recordMap.is_null()) {
        metadata.notarisationMap = share.recordMap;
    }
    // The file hash serves as the bundle's id, so sharing the same file again in this workspace
    // meets the same document.
    WorkspaceBundleModel bundle = co_await repository->buildEncryptedWorkspaceBundle(
        share.fileHash, std::move(metadata), key, workspace->wmkVersion);
    const WorkspaceAuditEvent added{WorkspaceAuditEventType::bundleAdded,
                                    {{QStringLiteral("title"), share.title}}};
    // Encrypted before the save, so a failure here leaves no bundle stored without its log entry.
    const QString action = co_await cipher.encryptWorkspaceString(auditEventToJson(added), key);
    bool sharedBefore = false;
    try {
        // The first save does not allow overwriting, which is how a repeated share is told from a
        // new one. The bundle is passed as a copy because the second save may need it.
        co_await repository->saveWorkspaceBundle(bundle, share.workspaceId);
    } catch (const framework::HostedServiceError& error) {
        if (error.code() != QLatin1String("already-exists")) {
            throw;
        }
        // Only a flag is set here, since C++ does not allow co_await inside a catch handler; the
        // second save follows after it.
        sharedBefore = true;
    }
    if (sharedBefore) {
        // Written again, and counted once.
        co_await repository->saveWorkspaceBundle(std::move(bundle), share.workspaceId, true);
    }
    // Reached by a first share and by a repeated one, so each leaves an entry in the log.
    co_await repository->auditLog().writeAuditLogEntry(account.uid, action, share.workspaceId);
}

} // namespace quorvantis::workspaces
