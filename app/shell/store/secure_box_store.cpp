/*
 * Gives subsystems asynchronous string access to the box and erases one user's local data.
 * wipeLocalVault first works out what belongs to the user, then changes the box, then deletes
 * files, so a file error leaves the box entries already removed. Box errors reach the caller,
 * while file errors are logged and turn the result to false.
 */
#include "shell/store/secure_box_store.h"

#include "errors/error_type_name.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/store/user_vault_entries.h"

#include <QRegularExpression>
#include <filesystem>
#include <vector>

namespace quorvantis::shell {

namespace {

// Deletes "vault_" + fingerprint + ".bin" and the certificates "pdf_cache_v4_" + language + "_" +
// fingerprint + ".pdf" of every language directly in the folder when they are regular files (not folders
// and not links); throws on the first file that cannot be deleted.
void deleteCachedArchives(const std::filesystem::path& folder, const QStringList& fingerprints) {
    for (const QString& fingerprint : fingerprints) {
        const std::filesystem::path file = folder / ("vault_" + fingerprint.toStdString() + ".bin");
        // symlink_status reports a missing file as a type of its own instead of throwing, so
        // fingerprints without an archive are passed over.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) {
            std::filesystem::remove(file);
        }
    }
    static const QRegularExpression certificate(QStringLiteral("^pdf_cache_v4_[a-z]+_([0-9a-f]{64})\\.pdf$"));
    // Matches are collected first and deleted after the loop, because whether a running directory
    // iterator notices deletions is unspecified.
    std::vector<std::filesystem::path> certificates;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        const QRegularExpressionMatch match =
            certificate.match(QString::fromStdString(entry.path().filename().string()));
        if (match.hasMatch() && fingerprints.contains(match.captured(1)) &&
            std::filesystem::is_regular_file(entry.symlink_status())) {
            certificates.push_back(entry.path());
        }
    }
    for (const std::filesystem::path& file : certificates) {
        std::filesystem::remove(file);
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
    // Resolving links and ".." on both sides lets different spellings of the folder compare equal.
    const std::filesystem::path canonicalFolder = std::filesystem::weakly_canonical(folder);
    for (const QString& path : entries.webCaptureScreenshots) {
        const std::filesystem::path file = path.toStdString();
        const std::string name = file.filename().string();
        // rfind from position 0 is a starts-with test. Relative paths are skipped, since they
        // would depend on the working directory.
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

// Key and value are taken by value, so the coroutine frame holds its own copies.
QCoro::Task<> SecureBoxStore::writeBoxString(QString key, QString value) {
    m_box.put(key, value);
    co_return;
}

QCoro::Task<> SecureBoxStore::deleteBoxKey(QString key) {
    m_box.remove(key);
    co_return;
}

QCoro::Task<bool> SecureBoxStore::wipeLocalVault(QString userId, QString documentsFolder) {
    // Has to run before removeAll: the user's record lists are read here and are themselves among
    // the keys to delete.
    const UserVaultEntries entries = UserVaultEntries::of(m_box, userId);
    m_box.removeAll(entries.boxKeys);
    // Set only when the shared capture list held captures of this user; otherwise the list stays
    // untouched.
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
        // Prints the error type only, as the message of a filesystem error can contain paths.
        DiagnosticLogger::printToStdout(QStringLiteral("[ACCOUNT] Coffre local non effacé : ") +
                                        framework::errorTypeName(error));
        co_return false;
    }
    // False when a list was unreadable, even if every known entry and file is gone.
    co_return entries.complete;
}

} // namespace quorvantis::shell
