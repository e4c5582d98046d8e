#include "shell/store/user_vault_entries.h"

#include "format/json_within_depth.h"

#include <QRegularExpression>
#include <array>
#include <nlohmann/json.hpp>

namespace quorvantis::shell {

namespace {

// Box entries that belong to the installation's current owner rather than to a user id.
constexpr std::array<const char*, 4> kInstallationEntries{
    "user_mnemonic", "firebase_jwt", "review_prompt_anchored_count", "review_prompt_last_at"};
// Box entries named "<prefix>_" + user id; "pdf_cache_key" seals the user's cached certificates.
constexpr std::array<const char*, 4> kUserEntryPrefixes{"local_notarisations", "local_directories",
                                                        "account_activated", "pdf_cache_key"};
constexpr char kRecordList[] = "local_notarisations";
constexpr char kWebCaptureList[] = "local_web_constats";
constexpr char kProofPasswordPrefix[] = "proof_password_";
// "<prefix>" + user id lists the copies "<prefix>" + user id + "_" + milliseconds of the user's record
// and folder lists that could not be read when they were replaced.
constexpr std::array<const char*, 2> kUnreadableListPrefixes{"local_notarisations_unreadable_",
                                                             "local_directories_unreadable_"};

// The copies the index lists that belong to that user; false when the index is unreadable.
bool collectUnreadableCopies(const std::optional<QString>& index, const QString& copyPrefix,
                             QStringList& keys) {
    if (!index) {
        return true;
    }
    const auto list = nlohmann::json::parse(index->toStdString(), nullptr, false);
    if (!list.is_array()) {
        return false;
    }
    for (const auto& key : list) {
        if (key.is_string() && QString::fromStdString(key.get<std::string>()).startsWith(copyPrefix)) {
            keys.append(QString::fromStdString(key.get<std::string>()));
        }
    }
    return true;
}

// The fingerprints named by a JSON list of records ("id" and "fileHash"); false when the list is unreadable.
bool collectFingerprints(const std::optional<QString>& text, QStringList& fingerprints) {
    if (!text || text->trimmed().isEmpty()) {
        return true;
    }
    const auto list = nlohmann::json::parse(text->toStdString(), nullptr, false);
    if (!list.is_array()) {
        return false;
    }
    for (const auto& record : list) {
        if (!record.is_object()) {
            continue;
        }
        for (const char* field : {"fileHash", "id"}) {
            const auto value = record.find(field);
            if (value != record.end() && value->is_string()) {
                const QString fingerprint = QString::fromStdString(value->get<std::string>());
                if (UserVaultEntries::isFingerprint(fingerprint) && !fingerprints.contains(fingerprint)) {
                    fingerprints.append(fingerprint);
                }
            }
        }
    }
    return true;
}

// Takes the captures whose "ownerUid" is the user's out of the list, with their files; captures of other
// users and those without owner stay, as they were written. False when the list is unreadable.
bool collectOwnCaptures(const std::optional<QString>& text, const QString& userId,
                        UserVaultEntries& entries) {
    if (!text || text->trimmed().isEmpty()) {
        return true;
    }
    // The other captures are copied and written back: a list nested too deep counts as unreadable.
    const auto list = framework::parseJsonWithinDepth<nlohmann::ordered_json>(text->toStdString());
    if (!list.is_array()) {
        return false;
    }
    auto remaining = nlohmann::ordered_json::array();
    for (const auto& capture : list) {
        const auto owner = capture.is_object() ? capture.find("ownerUid") : capture.end();
        if (!capture.is_object() || owner == capture.end() || !owner->is_string() ||
            QString::fromStdString(owner->get<std::string>()) != userId) {
            remaining.push_back(capture);
            continue;
        }
        const auto fileHash = capture.find("fileHash");
        if (fileHash != capture.end() && fileHash->is_string() &&
            UserVaultEntries::isFingerprint(QString::fromStdString(fileHash->get<std::string>()))) {
            entries.webCaptureFingerprints.append(QString::fromStdString(fileHash->get<std::string>()));
        }
        const auto pages = capture.find("captures");
        if (pages != capture.end() && pages->is_array()) {
            for (const auto& page : *pages) {
                const auto path = page.is_object() ? page.find("screenshotPath") : page.end();
                if (path != page.end() && path->is_string()) {
                    entries.webCaptureScreenshots.append(QString::fromStdString(path->get<std::string>()));
                }
            }
        }
    }
    if (remaining.size() != list.size()) {
        entries.remainingWebCaptures = QString::fromStdString(remaining.dump());
    }
    return true;
}

} // namespace

bool UserVaultEntries::isFingerprint(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(text).hasMatch();
}

UserVaultEntries UserVaultEntries::of(const KeyValueBox& box, const QString& userId) {
    UserVaultEntries entries;
    for (const char* key : kInstallationEntries) {
        entries.boxKeys.append(QString::fromLatin1(key));
    }
    if (userId.isEmpty()) {
        return entries;
    }
    const QString suffix = QLatin1Char('_') + userId;
    for (const char* prefix : kUserEntryPrefixes) {
        entries.boxKeys.append(QString::fromLatin1(prefix) + suffix);
    }
    for (const char* prefix : kUnreadableListPrefixes) {
        const QString unreadableIndex = QString::fromLatin1(prefix) + userId;
        entries.complete = collectUnreadableCopies(box.get(unreadableIndex),
                                                   unreadableIndex + QLatin1Char('_'), entries.boxKeys) &&
                           entries.complete;
        entries.boxKeys.append(unreadableIndex);
    }
    const QString passwordPrefix = QString::fromLatin1(kProofPasswordPrefix);
    entries.complete = collectFingerprints(box.get(QString::fromLatin1(kRecordList) + suffix),
                                           entries.archiveFingerprints) &&
                       entries.complete;
    for (const QString& fingerprint : entries.archiveFingerprints) {
        // Both forms: with the user id, and the one written while nobody was signed in.
        entries.boxKeys.append(passwordPrefix + fingerprint + suffix);
        entries.boxKeys.append(passwordPrefix + fingerprint);
    }
    // The capture list is the installation's; only the passwords the user stored under its own id go.
    QStringList captureFingerprints;
    entries.complete =
        collectFingerprints(box.get(QString::fromLatin1(kWebCaptureList)), captureFingerprints) &&
        entries.complete;
    entries.complete = collectOwnCaptures(box.get(QString::fromLatin1(kWebCaptureList)), userId, entries) &&
                       entries.complete;
    for (const QString& fingerprint : captureFingerprints) {
        const QString key = passwordPrefix + fingerprint + suffix;
        if (!entries.boxKeys.contains(key)) {
            entries.boxKeys.append(key);
        }
    }
    return entries;
}

} // namespace quorvantis::shell
