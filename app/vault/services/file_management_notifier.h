#pragma once

#include "state/async_notifier.h"
#include "vault/records/directory_model.h"
#include "vault/records/encrypted_metadata_model.h"
#include "vault/records/file_management_state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace quorvantis::vault {

class CloudSubscriptions;

// The live, decrypted view of the signed-in user's cloud backups and cloud folders. While a user with a
// valid recovery phrase is signed in it follows users/{uid}/bundles and users/{uid}/directories, and on
// every snapshot of the backups it backs up the local proofs that have none and restores the backed-up
// proofs missing here, with their archive passwords. Each build has its own life: when it ends (rebuild,
// invalidation, disposal) its subscriptions are cancelled and its handlers still running touch nothing
// more. Lines go to the console only.
class FileManagementNotifier : public framework::state::AsyncNotifier<FileManagementState> {
public:
    using Console = std::function<void(const QString&)>;
    // Milliseconds since the Unix epoch.
    using Clock = std::function<qint64()>;

    FileManagementNotifier();
    FileManagementNotifier(Console console, Clock clock);
    ~FileManagementNotifier() override;

    // Publishes the snapshot's backups and what of them decrypted, then reconciles the local proofs with
    // them. Snapshots of a life that has ended, or that arrive before the first build completed, are
    // ignored.
    QCoro::Task<> applyCloudBundlesSnapshot(std::vector<EncryptedMetadataModel> bundles, QString uid,
                                            QByteArray key);
    // Publishes the snapshot's folders and what of them decrypted; nothing is reconciled.
    QCoro::Task<> applyCloudDirectoriesSnapshot(std::vector<DirectoryModel> folders, QByteArray key);

protected:
    QCoro::Task<FileManagementState> build() override;

private:
    struct Life;

    QCoro::Task<FileManagementState> buildFileManagementState();
    QCoro::Task<> reconcile(std::shared_ptr<Life> life, std::vector<EncryptedMetadataModel> bundles,
                            std::vector<QString> restoreOrder, QHash<QString, BundleMetadata> metadata,
                            QString uid);
    // True while the life is the current one and its user is still the one signed in.
    bool isCurrent(const Life& life);
    void publish(FileManagementChanges changes);

    Console m_console;
    Clock m_clock;
    std::shared_ptr<Life> m_life;
};

} // namespace quorvantis::vault
