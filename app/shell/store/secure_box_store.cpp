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

// Deletes the user's capture archives, and the screenshots named by its captures that are files of the
// folder itself with the screenshots' name; a path elsewhere is left alone.
void deleteWebCaptureFiles(const std::filesystem::path& folder, const UserVaultEntries& entries) {
    for (const QString& fingerprint : entries.webCaptureFingerprints) {
        const std::filesystem::path file = folder / ("web_constat_" + fingerprint.toStdString() + ".bin");
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) {
            std::filesystem::remove(file);
        }
    }
    const std::filesystem::path canonicalFolder = std::filesystem::weakly_canonical(folder);
    for (const QString& path : entries.webCaptureScreenshots) {
        const std::filesystem::path file = path.toStdString();
        const std::string name = file.filename().string();
        if (!file.is_absolute() || name.rfind("web_constat_screenshot_", 0) != 0 ||
            std::filesystem::weakly_canonical(file.parent_path()) != canonicalFolder) {
            continue;
        }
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
    if (entries.remainingWebCaptures) {
        m_box.put(QStringLiteral("local_web_constats"), *entries.remainingWebCaptures);
    }
    try {
        const std::filesystem::path folder = documentsFolder.toStdString();
        if (!documentsFolder.isEmpty() && std::filesystem::is_directory(folder)) {
            deleteCachedArchives(folder, entries.archiveFingerprints);
            deleteWebCaptureFiles(folder, entries);
        }
    } catch (const std::exception& error) {
        DiagnosticLogger::printToStdout(QStringLiteral("[ACCOUNT] Coffre local non effacé : ") +
                                        framework::errorTypeName(error));
        co_return false;
    }
    co_return entries.complete;
}

} // namespace quorvantis::shell
