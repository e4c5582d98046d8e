#pragma once

#include "hosted/documents/firebase_firestore.h"
#include "hosted/documents/query_snapshot.h"
#include "hosted/documents/snapshot_subscription.h"
#include "vault/records/directory_model.h"
#include "vault/records/encrypted_metadata_model.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace quorvantis::vault {

// The two live queries of the file-management notifier, users/{uid}/directories and users/{uid}/bundles,
// in one slot each. Each snapshot is converted document by document and handed to the notifier's handler
// of that collection; a document whose fields have the wrong kinds is left out with a console line, so
// one bad document never drops its snapshot. Stream errors are only written; the stream stays open.
// Every line goes to the console, never to the diagnostics log.
class CloudSubscriptions {
public:
    using Console = std::function<void(const QString&)>;
    using FoldersHandler = std::function<void(std::vector<DirectoryModel> folders, QByteArray key)>;
    using BundlesHandler =
        std::function<void(std::vector<EncryptedMetadataModel> bundles, QString uid, QByteArray key)>;

    CloudSubscriptions(framework::documents::FirebaseFirestore& documents, Console console);

    void setFoldersHandler(FoldersHandler handler) { m_onFolders = std::move(handler); }
    void setBundlesHandler(BundlesHandler handler) { m_onBundles = std::move(handler); }

    // Subscribes and keeps the subscription in its slot (an earlier one there must be cancelled first).
    void watchCloudDirectories(const QString& uid, const QByteArray& key);
    void watchCloudBundles(const QString& uid, const QByteArray& key);
    // Cancels the folders slot, then the bundles slot, each when it holds a subscription; harmless twice.
    void cancelCloudSubscriptions();

    std::vector<DirectoryModel> directoriesOf(const framework::documents::QuerySnapshot& snapshot) const;
    std::vector<EncryptedMetadataModel> bundlesOf(const framework::documents::QuerySnapshot& snapshot) const;

    // The two callbacks of an automatic backup of a local proof.
    void onAutoBackupResult(const QString& fingerprint, bool backedUp) const;
    void onAutoBackupError(std::exception_ptr error) const;

private:
    framework::documents::FirebaseFirestore& m_documents;
    Console m_console;
    FoldersHandler m_onFolders;
    BundlesHandler m_onBundles;
    std::optional<framework::documents::SnapshotSubscription> m_folders;
    std::optional<framework::documents::SnapshotSubscription> m_bundles;
};

} // namespace quorvantis::vault
