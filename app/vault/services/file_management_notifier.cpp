/*
 * Turns cloud snapshots into decrypted state and brings the local proofs and the backups into
 * step. A build derives the key from the recovery phrase, opens two subscriptions and returns a
 * state holding just that key; folders and backups arrive later through the handlers, which
 * decrypt item by item and publish in one go. A backup snapshot then goes on to reconciliation,
 * which uploads and restores. The Life object ties these coroutines together: each takes hold of
 * it at its start and gives up once it is no longer the current one.
 */
#include "vault/services/file_management_notifier.h"

#include "hosted/documents/firebase_firestore_provider.h"
#include "identity_providers.h"
#include "localisation/localisation_provider.h"
#include "notarisation/notarisation_providers.h"
#include "session_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/store/secure_box_providers.h"
#include "state/pending_until_rebuilt.h"
#include "tasks/start_detached.h"
#include "vault/records/cloud_subscriptions.h"
#include "vault/records/decrypt_bundle_metadata.h"
#include "vault/records/decrypt_directory_metadata.h"
#include "vault/services/restorable_record.h"

#include <QDateTime>
#include <QSet>

namespace quorvantis::vault {

using framework::state::AsyncValue;
using notarisation::NotarisationRecord;
using notarisation::NotarisationRepository;

namespace {

QString textOf(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Gives no uid both while the sign-in state has no value and when its value is that nobody is
// signed in.
std::optional<QString> signedInUidOf(const AsyncValue<std::optional<framework::HostedUser>>& auth) {
    const auto* user = auth.valueOrNull();
    if (user == nullptr || !user->has_value()) {
        return std::nullopt;
    }
    return (*user)->uid;
}

// An automatic backup runs on by itself; only its outcome is written.
QCoro::Task<> autoBackup(std::shared_ptr<NotarisationRepository> repository,
                         std::shared_ptr<const CloudSubscriptions> subscriptions, NotarisationRecord record,
                         std::optional<QString> password) {
    // Copied first, because the record is moved into the backup call and the outcome still has to
    // name it.
    const QString fileHash = record.fileHash;
    try {
        const bool backedUp = co_await repository->backupNotarisationMetadata(std::move(record), password);
        subscriptions->onAutoBackupResult(fileHash, backedUp);
    } catch (const std::exception&) {
        subscriptions->onAutoBackupError(std::current_exception());
    }
}

} // namespace

// One build's following of the cloud: ended (and its subscriptions cancelled) before the next build, and
// checked by every handler after each suspension.
struct FileManagementNotifier::Life {
    bool ended = false;
    // Both fields stay empty until the key is derived, so the dispose callback has to allow for a
    // life without subscriptions.
    QString uid;
    std::shared_ptr<CloudSubscriptions> subscriptions;
};

FileManagementNotifier::FileManagementNotifier()
    : FileManagementNotifier(shell::DiagnosticLogger::printToStdout,
                             [] { return QDateTime::currentMSecsSinceEpoch(); }) {}

FileManagementNotifier::FileManagementNotifier(Console console, Clock clock)
    : m_console(std::move(console))
    , m_clock(std::move(clock)) {}

FileManagementNotifier::~FileManagementNotifier() = default;

QCoro::Task<FileManagementState> FileManagementNotifier::build() {
    return buildFileManagementState();
}

QCoro::Task<FileManagementState> FileManagementNotifier::buildFileManagementState() {
    // Shared ownership held by the coroutine itself, so the notifier outlives each suspension
    // below even if its other owners let go.
    const auto self = retain();
    // Made and registered before the first suspension, so a build replaced while it derives its key can
    // tell, and never leaves subscriptions behind for the build after it.
    const auto life = std::make_shared<Life>();
    m_life = life;
    // The callback holds the life, not the notifier, so it ends exactly the life of this build
    // even after m_life points to a newer one.
    ref().onDispose([life] {
        life->ended = true;
        if (life->subscriptions) {
            life->subscriptions->cancelCloudSubscriptions();
        }
    });
    const auto& auth = ref().watch(auth::authStateProvider);
    // With no value yet, it is unknown whether anyone is signed in, so the build waits to be
    // replaced instead of reporting an empty state. A reload that still has its earlier value goes
    // on with that value.
    if (auth.isLoading() && !auth.hasValue()) {
        co_await framework::state::PendingUntilRebuilt(ref());
        co_return FileManagementState{}; // the outcome of a replaced build, dropped
    }
    const std::optional<QString> uid = signedInUidOf(auth);
    if (!uid) {
        co_return FileManagementState{};
    }
    const std::shared_ptr<identity::IdentityService> identity = ref().read(identity::identityServiceProvider);
    // Without a valid phrase no key can be derived, so the build ends with an empty state and
    // nothing is subscribed.
    if (!identity->hasValidMnemonic()) {
        co_return FileManagementState{};
    }
    const QString phrase = identity->readUserMnemonic().value_or(QString());
    const std::shared_ptr<identity::MetadataCryptoService> crypto =
        ref().read(identity::metadataCryptoProvider);
    framework::documents::FirebaseFirestore* documents =
        ref().read(framework::documents::firebaseFirestoreProvider);
    QByteArray key = co_await crypto->deriveMnemonicKey(phrase);
    // If the life ended during the derivation, its dispose callback has already run and found
    // nothing to cancel. Subscriptions made after that would stay open.
    if (life->ended) {
        co_return FileManagementState{};
    }

    life->uid = *uid;
    life->subscriptions = std::make_shared<CloudSubscriptions>(*documents, m_console);
    // The handlers are stored in the subscriptions, which the life owns and the notifier holds in
    // turn. Strong pointers here would close a cycle and keep all three alive.
    const std::weak_ptr<FileManagementNotifier> weak = std::static_pointer_cast<FileManagementNotifier>(self);
    const std::weak_ptr<Life> weakLife = life;
    life->subscriptions->setFoldersHandler(
        [weak, weakLife](std::vector<DirectoryModel> folders, QByteArray folderKey) {
            const auto notifier = weak.lock();
            const auto current = weakLife.lock();
            if (notifier && current && !current->ended) {
                // The handler cannot wait for a coroutine, so the work is detached; the folders
                // and the key are moved in, leaving it no reference to the handler's arguments.
                framework::startDetached(
                    notifier->applyCloudDirectoriesSnapshot(std::move(folders), std::move(folderKey)));
            }
        });
    life->subscriptions->setBundlesHandler([weak, weakLife](std::vector<EncryptedMetadataModel> bundles,
                                                            QString owner, QByteArray bundleKey) {
        const auto notifier = weak.lock();
        const auto current = weakLife.lock();
        if (notifier && current && !current->ended) {
            framework::startDetached(notifier->applyCloudBundlesSnapshot(std::move(bundles), std::move(owner),
                                                                         std::move(bundleKey)));
        }
    });
    life->subscriptions->cancelCloudSubscriptions();
    // Both handlers are set before watching begins, so the first snapshot already finds them.
    life->subscriptions->watchCloudDirectories(*uid, key);
    life->subscriptions->watchCloudBundles(*uid, key);

    FileManagementState state;
    // Moved only now, since both watches above still needed the key.
    state.metadataKey = std::move(key);
    co_return state;
}

bool FileManagementNotifier::isCurrent(const Life& life) {
    // The address comparison tells this life from that of a later build for the same user, which
    // the uid alone could not. The mounted check comes before ref() is used below.
    if (life.ended || m_life.get() != &life || !mounted()) {
        return false;
    }
    // The uid is compared with the sign-in state as it is now, so work for one user stops even if
    // the rebuild for the next has not yet replaced the life. When nobody is signed in there is no
    // uid and the comparison fails.
    return signedInUidOf(ref().read(auth::authStateProvider)) == life.uid;
}

void FileManagementNotifier::publish(FileManagementChanges changes) {
    const FileManagementState* current = state().valueOrNull();
    if (current == nullptr) {
        return;
    }
    // The new state is built from the current one and the changes. Each snapshot handler fills in
    // only its own two fields, so folders and backups can arrive in either order.
    setState(
        AsyncValue<FileManagementState>::data(fileManagementStateCopyWith(*current, std::move(changes))));
}

QCoro::Task<> FileManagementNotifier::applyCloudDirectoriesSnapshot(std::vector<DirectoryModel> folders,
                                                                    QByteArray key) {
    const auto self = retain();
    // Taken once and kept through the loop: every later check asks whether this very life is still
    // current, not whether some life is.
    const std::shared_ptr<Life> life = m_life;
    if (!life || !isCurrent(*life) || state().valueOrNull() == nullptr) {
        co_return;
    }
    const framework::Localisation* localisation = ref().read(framework::localisationProvider);
    QHash<QString, DirectoryMetadata> metadata;
    for (const DirectoryModel& folder : folders) {
        const std::shared_ptr<identity::MetadataCryptoService> crypto =
            ref().read(identity::metadataCryptoProvider);
        try {
            DirectoryMetadata decrypted =
                co_await decryptDirectoryMetadata(folder, *crypto, key, *localisation);
            if (!isCurrent(*life)) {
                co_return;
            }
            metadata.insert(folder.id, std::move(decrypted));
        } catch (const std::exception& error) {
            // A folder that fails is logged and the loop goes on. With three folders of which the
            // second fails, three directories are published but only two metadata entries.
            m_console(QStringLiteral("[FILE_MANAGEMENT] Failed to decrypt directory metadata for ") +
                      folder.id + QStringLiteral(": ") + textOf(error));
        }
        // Checked again because a decryption that failed may also have suspended, and that path
        // skips the check inside the try block.
        if (!isCurrent(*life)) {
            co_return;
        }
    }
    FileManagementChanges changes;
    changes.directories = std::move(folders);
    changes.directoryMetadata = std::move(metadata);
    publish(std::move(changes));
}

QCoro::Task<> FileManagementNotifier::applyCloudBundlesSnapshot(std::vector<EncryptedMetadataModel> bundles,
                                                                QString uid, QByteArray key) {
    const auto self = retain();
    const std::shared_ptr<Life> life = m_life;
    // The snapshot names its owner, so one delivered for another user than this life's is dropped
    // before anything is decrypted.
    if (!life || life->uid != uid || !isCurrent(*life) || state().valueOrNull() == nullptr) {
        co_return;
    }
    const framework::Localisation* localisation = ref().read(framework::localisationProvider);
    QHash<QString, BundleMetadata> metadata;
    // The map's order: where a fingerprint was first decrypted, as a later backup of it only replaces it.
    std::vector<QString> order;
    for (const EncryptedMetadataModel& bundle : bundles) {
        const std::shared_ptr<identity::MetadataCryptoService> crypto =
            ref().read(identity::metadataCryptoProvider);
        try {
            BundleMetadata decrypted = co_await decryptBundleMetadata(bundle, *crypto, key, *localisation);
            if (!isCurrent(*life)) {
                co_return;
            }
            // For backups A, B, A the order is A, B, while the metadata kept for A is that of the
            // last one.
            if (!metadata.contains(bundle.bundleId)) {
                order.push_back(bundle.bundleId);
            }
            metadata.insert(bundle.bundleId, std::move(decrypted));
        } catch (const std::exception& error) {
            m_console(QStringLiteral("[FILE_MANAGEMENT] Failed to decrypt bundle metadata for ") +
                      bundle.bundleId + QStringLiteral(": ") + textOf(error));
        }
        if (!isCurrent(*life)) {
            co_return;
        }
    }
    FileManagementChanges changes;
    // Copied rather than moved, as the reconciliation below takes the same list and map.
    // Publishing comes first, so the backups show without waiting for passwords and records to be
    // written.
    changes.bundles = bundles;
    changes.bundleMetadata = metadata;
    publish(std::move(changes));
    co_await reconcile(life, std::move(bundles), std::move(order), std::move(metadata), std::move(uid));
}

QCoro::Task<> FileManagementNotifier::reconcile(std::shared_ptr<Life> life,
                                                std::vector<EncryptedMetadataModel> bundles,
                                                std::vector<QString> restoreOrder,
                                                QHash<QString, BundleMetadata> metadata, QString uid) {
    try {
        const std::shared_ptr<NotarisationRepository> repository =
            ref().read(notarisation::notarisationRepositoryProvider);
        const std::shared_ptr<shell::SecureBoxStore> box = ref().read(shell::secureBoxStoreProvider);
        const std::vector<NotarisationRecord> local = repository->loadNotarisations();
        QSet<QString> localHashes;
        for (const NotarisationRecord& record : local) {
            localHashes.insert(record.fileHash);
        }
        QSet<QString> cloudIds;
        // Built from all backups of the snapshot, not just the decrypted ones: a backup that could
        // not be read still counts as present, and its local proof is not uploaded again.
        for (const EncryptedMetadataModel& bundle : bundles) {
            cloudIds.insert(bundle.bundleId);
        }

        // With A and B held locally and B and C in the cloud, A is uploaded here, B is left alone
        // and C is considered for restoring below.
        for (const NotarisationRecord& record : local) {
            if (cloudIds.contains(record.fileHash)) {
                continue;
            }
            const std::optional<QString> password =
                box->readBoxString(NotarisationRepository::passwordKey(record.fileHash, uid));
            // Detached, so a slow upload does not hold up the restoring. The shared pointers
            // passed along keep the repository and the subscriptions alive until the outcome is
            // reported.
            framework::startDetached(autoBackup(repository, life->subscriptions, record, password));
        }

        // Passwords first, then every restored record in one write of the list: a proof appears only
        // with its password, and a failure leaves it missing, so the next snapshot tries again.
        std::vector<NotarisationRecord> restored;
        // Read once, so all drafts of this pass are judged against the same moment.
        const qint64 now = m_clock();
        for (const QString& bundleId : restoreOrder) {
            // The order lists only fingerprints that have an entry in the map, so this lookup
            // finds one and never inserts an empty entry.
            const BundleMetadata& backup = metadata[bundleId];
            if (localHashes.contains(bundleId)) {
                continue;
            }
            RestoreCheck check = restorableRecord(bundleId, backup, now);
            if (check.skip == RestoreSkip::otherProof) {
                m_console(QStringLiteral("[FILE_MANAGEMENT] Skipped restoring backup ") + bundleId +
                          QStringLiteral(": its record is another proof's"));
            } else if (check.skip == RestoreSkip::expiredDraft) {
                m_console(QStringLiteral("[FILE_MANAGEMENT] Skipped restoring expired draft: ") + bundleId);
            }
            // The record is absent for every skip reason, including a backup that carries none,
            // which is passed over without a log line.
            if (!check.record) {
                continue;
            }
            if (backup.filePassword && !backup.filePassword->isEmpty()) {
                co_await box->writeBoxString(NotarisationRepository::passwordKey(bundleId, uid),
                                             *backup.filePassword);
                // The write may have suspended for long enough for the user to change. The records
                // gathered so far are only in memory, so leaving here saves none of them.
                if (!isCurrent(*life)) {
                    co_return;
                }
            }
            restored.push_back(std::move(*check.record));
        }
        if (restored.empty()) {
            co_return;
        }
        // The fingerprints are copied out because the save takes the records themselves, and the
        // log lines are written only once it has succeeded.
        std::vector<QString> restoredHashes;
        for (const NotarisationRecord& record : restored) {
            restoredHashes.push_back(record.fileHash);
        }
        co_await repository->saveNotarisations(std::move(restored));
        for (const QString& fileHash : restoredHashes) {
            m_console(QStringLiteral("[FILE_MANAGEMENT] Auto-restored notarisation locally for hash: ") +
                      fileHash);
        }
        // A looser check than isCurrent: the records are already saved, so the local list is
        // reloaded even if the life has ended or the user has changed in the meantime.
        if (!mounted()) {
            co_return;
        }
        ref().notifier(notarisation::localNotarisationsProvider).reloadNotarisations();
    } catch (const std::exception& error) {
        // An exception anywhere in the pass ends it here, while the backups published before it
        // stay in the state.
        m_console(QStringLiteral("[FILE_MANAGEMENT] Failed during automatic local synchronization: ") +
                  textOf(error));
    }
}

} // namespace quorvantis::vault
