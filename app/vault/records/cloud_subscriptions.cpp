/*
 * Keeps two live Firestore listeners, one on a user's folders and one on the user's backups, and
 * turns their snapshots into records for the handlers. Each watch call binds the key to its
 * listener; every snapshot then passes through the matching conversion, which skips documents it
 * cannot read, before the handler gets the list. Handlers are optional, while the console is
 * called unchecked and must be callable.
 */
#include "vault/records/cloud_subscriptions.h"

#include "hosted/documents/collection_reference.h"
#include "hosted/documents/query.h"

namespace quorvantis::vault {

using framework::documents::QuerySnapshot;

namespace {

// An exception_ptr can only be read by rethrowing it, so the error must not be null; one that does
// not derive from std::exception passes on to the caller.
QString textOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return QString::fromUtf8(caught.what());
    }
}

QString streamErrorText(const QString& code, const QString& message) {
    return code.isEmpty() ? message : code + QStringLiteral(": ") + message;
}

} // namespace

CloudSubscriptions::CloudSubscriptions(framework::documents::FirebaseFirestore& documents, Console console)
    : m_documents(documents)
    , m_console(std::move(console)) {}

void CloudSubscriptions::watchCloudDirectories(const QString& uid, const QByteArray& key) {
    const auto folders =
        m_documents.collection(QStringLiteral("users/") + uid + QStringLiteral("/directories"));
    // The listener captures this, so the object must stay alive and in place while the
    // subscription can deliver. The key is copied in, so a changed key takes effect only through a
    // new watch call.
    m_folders = folders.snapshots().listen(
        [this, key](const QuerySnapshot& snapshot) {
            // Looked up at each snapshot, so a handler set after subscribing receives the later
            // ones; with none set, the snapshot is dropped unconverted.
            if (m_onFolders) {
                m_onFolders(directoriesOf(snapshot), key);
            }
        },
        [this](const QString& code, const QString& message) {
            m_console(QStringLiteral("[FILE_MANAGEMENT] Directories stream error: ") +
                      streamErrorText(code, message));
        });
}

void CloudSubscriptions::watchCloudBundles(const QString& uid, const QByteArray& key) {
    const auto bundles = m_documents.collection(QStringLiteral("users/") + uid + QStringLiteral("/bundles"));
    // The uid is captured along with the key, so the handler learns whose backups these are even
    // if another user has been subscribed since.
    m_bundles = bundles.snapshots().listen(
        [this, uid, key](const QuerySnapshot& snapshot) {
            if (m_onBundles) {
                m_onBundles(bundlesOf(snapshot), uid, key);
            }
        },
        [this](const QString& code, const QString& message) {
            m_console(QStringLiteral("[FILE_MANAGEMENT] Bundles stream error: ") +
                      streamErrorText(code, message));
        });
}

void CloudSubscriptions::cancelCloudSubscriptions() {
    // The slot keeps its cancelled subscription, so it being filled does not mean that the stream
    // is live.
    if (m_folders) {
        m_folders->cancel();
    }
    if (m_bundles) {
        m_bundles->cancel();
    }
}

std::vector<DirectoryModel> CloudSubscriptions::directoriesOf(const QuerySnapshot& snapshot) const {
    std::vector<DirectoryModel> folders;
    for (const auto& document : snapshot.docs()) {
        // The try sits inside the loop: with three documents and a bad second one, the first and
        // third are still returned, in snapshot order.
        try {
            folders.push_back(DirectoryModel::fromMap(document.data(), document.id()));
        } catch (const std::exception& error) {
            m_console(QStringLiteral("[FILE_MANAGEMENT] Skipped unreadable directory document ") +
                      document.id() + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        }
    }
    return folders;
}

std::vector<EncryptedMetadataModel> CloudSubscriptions::bundlesOf(const QuerySnapshot& snapshot) const {
    std::vector<EncryptedMetadataModel> bundles;
    for (const auto& document : snapshot.docs()) {
        try {
            // No document id is passed here, unlike for folders, so a missing "bundleId" field
            // gives an empty bundleId and not the document's id.
            bundles.push_back(EncryptedMetadataModel::fromMap(document.data()));
        } catch (const std::exception& error) {
            m_console(QStringLiteral("[FILE_MANAGEMENT] Skipped unreadable bundle document ") +
                      document.id() + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        }
    }
    return bundles;
}

void CloudSubscriptions::onAutoBackupResult(const QString& fingerprint, bool backedUp) const {
    // A false result is no error and writes nothing; failures arrive through onAutoBackupError.
    if (backedUp) {
        m_console(QStringLiteral("[FILE_MANAGEMENT] Auto-backed up local notarisation to cloud: ") +
                  fingerprint);
    }
}

void CloudSubscriptions::onAutoBackupError(std::exception_ptr error) const {
    m_console(QStringLiteral("[FILE_MANAGEMENT] Failed to auto-backup local notarisation: ") + textOf(error));
}

} // namespace quorvantis::vault
