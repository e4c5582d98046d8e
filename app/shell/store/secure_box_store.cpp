#include "shell/store/secure_box_store.h"

#include "errors/error_type_name.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/store/user_vault_entries.h"

#include <filesystem>

namespace quorvantis::shell {

namespace {

// Deletes "vault_" + fingerprint + ".bin" directly in the folder when it is a regular file (not a folder
// and not a link); throws on the first file that cannot be deleted.
void deleteCachedArchives(const std::filesystem::path& folder, const QStringList& fingerprints) {
    for (const QString& fingerprint : fingerprints) {
        const std::filesystem::path file = folder / ("vault_" + fingerprint.toStdString() + ".bin");
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) {
            std::filesystem::remove(file);
        }
    }
}

} // namespace

QCoro::Task<> SecureBoxStore::writeBoxString(QString key, QString value) {
    m_box.put(key, value);
    co_return;
}

QCoro::Task<> SecureBoxStore::deleteBoxKey(QString key) {
    m_box.remove(key);
    co_return;
}

QCoro::Task<bool> SecureBoxStore::wipeLocalVault(QString userId, QString documentsFolder) {
    const UserVaultEntries entries = UserVaultEntries::of(m_box, userId);
    m_box.removeAll(entries.boxKeys);
    try {
        const std::filesystem::path folder = documentsFolder.toStdString();
        if (!documentsFolder.isEmpty() && std::filesystem::is_directory(folder)) {
            deleteCachedArchives(folder, entries.archiveFingerprints);
        }
    } catch (const std::exception& error) {
        DiagnosticLogger::printToStdout(QStringLiteral("[ACCOUNT] Coffre local non effacé : ") +
                                        framework::errorTypeName(error));
        co_return false;
    }
    co_return entries.complete;
}

} // namespace quorvantis::shell
