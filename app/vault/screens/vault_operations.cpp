/*
 * Carries out the vault's actions and reports them: synchronising with the cloud, opening the two
 * gates, and showing or hiding proof passwords. Each action alters m_state and then calls
 * changed(), which tells the layout and the session. Synchronising and the gates are coroutines
 * that can outlast the layout, so they take a MountedGuard before suspending and touch neither the
 * layout nor the members afterwards unless it is still mounted. Messages go to the user as snack
 * bars in the wording of m_keys.
 */
#include "vault/screens/vault_operations.h"

#include "auth_providers.h"
#include "errors/app_exception.h"
#include "errors/error_text_form.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "localisation/translation_key.h"
#include "navigation/snack_bar.h"
#include "notarisation/notarisation_providers.h"
#include "person_verification.h"
#include "session_providers.h"
#include "shell/store/secure_box_providers.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "theme/palette.h"
#include "vault/services/restorable_record.h"

#include <QDateTime>
#include <QSet>

namespace quorvantis::vault {

namespace {

using framework::Palette;
using framework::SnackBar;
using framework::translationKey;
using Verdict = auth::PersonVerification::Verdict;

// The three share a duration of 4000 milliseconds and differ in their first colour.
const SnackBar::Options kSuccess{std::chrono::milliseconds(4000), Palette::successGreen, Palette::white};
const SnackBar::Options kFailure{std::chrono::milliseconds(4000), Palette::draftRed, Palette::white};
const SnackBar::Options kRefused{std::chrono::milliseconds(4000), Palette::refusedRed, Palette::white};

// Yields nothing in two cases: the provider has no value yet, or it has one that says nobody is
// signed in.
std::optional<framework::HostedUser> signedInUser(framework::state::ProviderContainer& container) {
    const auto* user = container.read(auth::authStateProvider).valueOrNull();
    return user != nullptr ? *user : std::nullopt;
}

// What the backup of record holds for the counts, until the cloud's own copy arrives.
BundleMetadata savedBackupOf(const notarisation::NotarisationRecord& record,
                             const std::optional<QString>& password) {
    BundleMetadata backup;
    backup.title = record.title;
    backup.description = record.description;
    backup.filePassword = password;
    backup.notarisationMap = record.toMap();
    return backup;
}

} // namespace

// Without a session the object creates its own, so m_session is never null. m_state is taken from
// it and therefore needs m_session to be initialised first.
VaultOperations::VaultOperations(framework::state::ProviderContainer& container, QWidget& layout,
                                 const VaultOperationKeys& keys, std::function<void()> changed,
                                 CloudMapSource readCloudMap, std::shared_ptr<VaultSession> session)
    : m_container(container)
    , m_layout(layout)
    , m_keys(keys)
    , m_changed(std::move(changed))
    , m_readCloudMap(std::move(readCloudMap))
    , m_session(session ? std::move(session) : std::make_shared<VaultSession>())
    , m_state(m_session->state) {}

// The layout's callback may be empty and is skipped then; the session is notified either way,
// after the layout.
void VaultOperations::changed() {
    if (m_changed) {
        m_changed();
    }
    m_session->notify();
}

// Failures are looked at first, so one failed backup makes the whole report a failure. With 2
// backed up, 0 restored and 1 failed the partial message carries all three numbers; with 0, 0 and
// 3 the text says nothing was backed up. Without failures the message depends on which of the
// other two counts is above zero.
VaultOperations::SyncReport VaultOperations::syncReport(const framework::Localisation& localisation,
                                                        const VaultOperationKeys& keys,
                                                        const SyncCounts& counts) {
    const QString backedUp = QString::number(counts.backedUp);
    const QString restored = QString::number(counts.restored);
    const QString failed = QString::number(counts.failed);
    if (counts.failed > 0) {
        if (counts.backedUp == 0 && counts.restored == 0) {
            return {localisation.tr(keys.nothingBackedUp, {{QStringLiteral("failedCount"), failed}}), true};
        }
        return {localisation.tr(keys.partlySynchronised, {{QStringLiteral("backedUpCount"), backedUp},
                                                          {QStringLiteral("restoredCount"), restored},
                                                          {QStringLiteral("failedCount"), failed}}),
                true};
    }
    if (counts.backedUp > 0 && counts.restored > 0) {
        return {localisation.tr(keys.backedUpAndRestored, {{QStringLiteral("backedUpCount"), backedUp},
                                                           {QStringLiteral("restoredCount"), restored}}),
                false};
    }
    if (counts.backedUp > 0) {
        return {localisation.tr(keys.backedUpOnly, {{QStringLiteral("backedUpCount"), backedUp}}), false};
    }
    if (counts.restored > 0) {
        return {localisation.tr(keys.restoredOnly, {{QStringLiteral("restoredCount"), restored}}), false};
    }
    return {localisation.tr(keys.alreadySynchronised), false};
}

// Works in both directions by file hash: local proofs the cloud lacks are backed up, and cloud
// proofs missing locally are restored. An absent renderedMap makes it ask m_readCloudMap, while a
// present but empty one is a valid answer and leads to a backup of every local proof.
QCoro::Task<> VaultOperations::syncVault(std::optional<CloudMap> renderedMap) {
    if (m_state.isSyncing) {
        co_return;
    }
    // Set before the first suspension, so a second click during the run returns at the check
    // above.
    m_state.isSyncing = true;
    changed();
    // What the run needs once the layout may be gone.
    const framework::MountedGuard guard(&m_layout);
    framework::state::ProviderContainer& container = m_container;
    const VaultOperationKeys& keys = m_keys;
    const framework::Localisation& localisation = *container.read(framework::localisationProvider);
    SyncCounts counts;
    CloudMap saved;
    std::optional<QString> failure;
    try {
        // The user is needed for the password keys below. Throwing leads to the same catch as a
        // failing service, so both are reported through syncFailed.
        const auto user = signedInUser(container);
        if (!user) {
            throw framework::AppException(localisation.tr(keys.userNotSignedIn));
        }
        std::optional<CloudMap> cloud = std::move(renderedMap);
        if (!cloud && m_readCloudMap) {
            cloud = m_readCloudMap();
        }
        if (!cloud) {
            throw framework::AppException(localisation.tr(keys.filesUnavailable));
        }
        const auto repository = container.read(notarisation::notarisationRepositoryProvider);
        const auto store = container.read(shell::secureBoxStoreProvider);
        const std::vector<notarisation::NotarisationRecord> local = repository->loadNotarisations();
        // Collected before anything is restored, so the second loop compares with what was stored
        // when the run began.
        QSet<QString> localHashes;
        for (const auto& record : local) {
            localHashes.insert(record.fileHash);
        }
        for (const auto& record : local) {
            if (cloud->contains(record.fileHash)) {
                continue;
            }
            const auto password = store->readBoxString(
                notarisation::NotarisationRepository::passwordKey(record.fileHash, user->uid));
            const bool written = co_await repository->backupNotarisationMetadata(record, password);
            // Adds one to whichever counter the result selects; a refused backup does not stop the
            // loop.
            ++(written ? counts.backedUp : counts.failed);
            if (written) {
                saved.insert(record.fileHash, savedBackupOf(record, password));
            }
        }
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Walks the map as it was at the start. Proofs backed up just now are not in it and, being
        // local anyway, cannot be counted as restored.
        for (auto entry = cloud->cbegin(); entry != cloud->cend(); ++entry) {
            if (localHashes.contains(entry.key())) {
                continue;
            }
            // A backup that yields no record is passed over and enters none of the counts.
            const RestoreCheck check = restorableRecord(entry.key(), entry.value(), now);
            if (!check.record) {
                continue;
            }
            co_await repository->saveNotarisation(*check.record);
            const std::optional<QString>& password = entry.value().filePassword;
            // An absent or empty password is not written, so no blank entry is created for the
            // proof.
            if (password && !password->isEmpty()) {
                co_await store->writeBoxString(
                    notarisation::NotarisationRepository::passwordKey(entry.key(), user->uid), *password);
            }
            ++counts.restored;
        }
        container.notifier(notarisation::localNotarisationsProvider).reloadNotarisations();
    } catch (const std::exception& error) {
        // Only kept as text here, because the layout may be gone and has to be checked before a
        // message is shown.
        failure = framework::errorTextForm(error);
    }
    if (!guard.mounted()) {
        co_return;
    }
    // Backups written before a failure stay written.
    m_state.savedBackups.insert(saved);
    // On a failure the error text replaces the counts, even if some proofs had already gone
    // through.
    if (failure) {
        SnackBar::showOn(m_layout, localisation.tr(keys.syncFailed, {{QStringLiteral("e"), *failure}}),
                         kFailure);
    } else {
        const SyncReport report = syncReport(localisation, keys, counts);
        SnackBar::showOn(m_layout, report.text, report.failure ? kFailure : kSuccess);
    }
    // Reset on success and failure alike, so the button can be used again after the final
    // changed().
    m_state.isSyncing = false;
    changed();
}

// Shared by both gates; opened points to the flag in VaultScreenState that the gate guards. An
// open gate returns without asking again, and the flag is set only on Verdict::verified.
QCoro::Task<> VaultOperations::passGate(bool VaultScreenState::*opened, const char* refusedKey,
                                        const char* wrongPasswordKey) {
    if (m_state.*opened) {
        co_return;
    }
    const framework::MountedGuard guard(&m_layout);
    framework::state::ProviderContainer& container = m_container;
    const Verdict verdict = co_await auth::PersonVerification::verify(container, &m_layout);
    // The verification may take as long as the user likes, so the layout is checked again before
    // m_state or the snack bar is used.
    if (!guard.mounted()) {
        co_return;
    }
    if (verdict == Verdict::verified) {
        m_state.*opened = true;
        changed();
        co_return;
    }
    // A cancel, an unreachable service and a refused device verification all keep the gate shut alike.
    const char* key = verdict == Verdict::wrongPassword ? wrongPasswordKey : refusedKey;
    SnackBar::showOn(m_layout, container.read(framework::localisationProvider)->tr(key), kRefused);
}

// Not a coroutine itself: it passes on the task of passGate(), and m_keys is read before that
// starts.
QCoro::Task<> VaultOperations::unlockVault() {
    return passGate(&VaultScreenState::isAuthenticated, m_keys.unlockRefused,
                    translationKey("ui.vault_password_dialog.mot_de_passe_incorrect_le_coffre"));
}

QCoro::Task<> VaultOperations::revealRecoveryPhrase() {
    return passGate(&VaultScreenState::isPhraseRevealed, m_keys.revealRefused,
                    translationKey("ui.vault_password_dialog.mot_de_passe_incorrect_la_phrase"));
}

// The record is taken by value so that the fileHash reference points into the coroutine's own
// copy.
QCoro::Task<> VaultOperations::toggleProofPassword(notarisation::NotarisationRecord record) {
    const QString& fileHash = record.fileHash;
    if (m_state.shownPasswordIds.contains(fileHash)) {
        m_state.shownPasswordIds.remove(fileHash);
        changed();
        co_return;
    }
    const auto user = signedInUser(m_container);
    const auto stored = m_container.read(shell::secureBoxStoreProvider)
                            ->readBoxString(notarisation::NotarisationRepository::passwordKey(
                                fileHash, user ? std::optional<QString>(user->uid) : std::nullopt));
    // Read from the store each time the password is shown, so a changed one is picked up. If none
    // is stored, an empty string is entered and the proof still counts as shown.
    m_state.revealedPasswords.insert(fileHash, stored.value_or(QString()));
    m_state.shownPasswordIds.insert(fileHash);
    changed();
}

// Clearing the flag also shuts the gate, so the next reveal asks for verification again.
void VaultOperations::hidePhrase() {
    m_state.isPhraseRevealed = false;
    changed();
}

void VaultOperations::hidePassword(const QString& fileHash) {
    m_state.shownPasswordIds.remove(fileHash);
    changed();
}

void VaultOperations::forgetShownBackups(const CloudMap& cloud) {
    for (auto backup = m_state.savedBackups.begin(); backup != m_state.savedBackups.end();) {
        backup = cloud.contains(backup.key()) ? m_state.savedBackups.erase(backup) : std::next(backup);
    }
}

} // namespace quorvantis::vault
