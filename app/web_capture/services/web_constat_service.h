#pragma once

#include "hosted/hosted_auth.h"
#include "identity/pqc/pqc_service.h"
#include "localisation/localisation.h"
#include "network/http_client.h"
#include "platform/file_selector.h"
#include "platform/printing_client.h"
#include "settings/app_settings.h"
#include "shell/backend/backend_access.h"
#include "shell/notifications/notification_service.h"
#include "shell/store/secure_box_store.h"
#include "web_capture/models/web_constat.h"
#include "web_capture/models/web_constat_verification.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvantis::web_capture {

// The web captures of the installation: their list in the local box, the finalisation of a capture into
// a signed and anchored archive, its re-anchoring, its check against the ledger and its evidence package.
// Every call works out the signed-in user again. "[WEB_CONSTAT]" lines go to the console only.
class WebConstatService {
public:
    using Console = std::function<void(const QString&)>;
    using Clock = std::function<QDateTime()>;
    // The uid of the user signed in at this moment, or none.
    using SignedInUid = std::function<std::optional<QString>()>;

    static constexpr char kListKey[] = "local_web_constats";
    static constexpr char kUnreadableListPrefix[] = "local_web_constats_unreadable_";

    struct Parts {
        std::shared_ptr<shell::SecureBoxStore> store{};
        SignedInUid signedInUid{};
        // Where the archives "web_constat_" + fingerprint + ".bin" and the screenshots are kept.
        QString documentsFolder{};
        Console console{};
        Clock clock{};
        framework::HostedAuth* hostedAuth = nullptr;
        const framework::Localisation* localisation = nullptr;
        shell::BackendAccess* backendAccess = nullptr;
        // The service's API origin without a trailing "/".
        QString backendOrigin{};
        QString ledgerGatewayOrigin{};
        // A finalisation's anchoring may take as long as the upload needs, but not stall longer than this.
        std::chrono::milliseconds anchoringInactivityLimit = framework::settings::kAnchoringInactivityLimit;
        std::chrono::milliseconds reanchorTimeLimit = std::chrono::seconds(60);
        std::chrono::milliseconds verifyTimeLimit = std::chrono::seconds(30);
        // Where the report's fonts, logo and texts are read.
        QString assetFolder{};
        // Tells of a finished report while the application is in the background; none tells nothing.
        shell::NotificationService* notifications = nullptr;
        // The PDF share facility, asked for at each export.
        std::function<framework::PrintingClient*()> printingClient{};
    };

    // What finalisation packs: the audit, the pages and, per page, the screenshot bytes the capture took
    // (an empty entry is read from the page's screenshot file).
    struct FinalizeInput {
        WebConstatAuditReport auditReport;
        std::vector<WebConstatCapture> captures;
        std::vector<QByteArray> screenshots;
        QString password;
        QString recoveryPhrase;
        QString title;
    };

    explicit WebConstatService(Parts parts);

    // The signed-in user's captures and those without owner, newest first, without expired drafts. An
    // entry that cannot be read is logged and left out, and stays stored as it was. Never fails.
    std::vector<WebConstat> loadWebConstats();
    // Puts the record first in the stored list in place of the one with its id; every other entry,
    // readable or not and of any owner, is kept. A text that is no list is first copied aside. Box
    // failures reach the caller.
    QCoro::Task<> saveWebConstat(WebConstat record);
    // Stores the list as it is, without waiting; a failure is only logged.
    void writeWebConstats(std::vector<WebConstat> records);

    // Packs, encrypts, signs, keeps and anchors the capture and saves its record: anchored with a ledger
    // id, else a draft with the reason. Fails before anything is written when the recovery phrase is no
    // valid identity or a page's screenshot cannot be had, and fails while packing or signing; after the
    // ledger id is known, a save that fails twice fails with a message that gives the id.
    QCoro::Task<WebConstat> finalizeWebConstat(FinalizeInput input);
    // Sends a draft's kept archive again (60 s in all) and gives the anchored record, saved. An anchored
    // record comes back unchanged with nothing sent.
    QCoro::Task<WebConstat> reanchorWebConstat(WebConstat record);
    // Checks the record's transaction at the ledger gateway (30 s); every problem is the error form.
    QCoro::Task<WebConstatVerification> verifyWebConstat(WebConstat record);
    // "archive_chiffree.bin", the timestamp token when there is one, and "manifeste_preuve.json".
    QCoro::Task<QByteArray> buildWebConstatPackage(WebConstat record);
    // Builds the package and offers it in the save dialog; the chosen path, or none when cancelled.
    QCoro::Task<std::optional<QString>> saveWebConstatPackage(WebConstat record,
                                                              framework::FileSelector& files);

    // The capture's PDF report in the language of languageCode, announced and offered to the share
    // facility as "constat_web_" + 8 characters of the id + ".pdf". Every failure reaches the caller; an
    // id shorter than 8 characters fails before anything is built or announced.
    QCoro::Task<> exportWebConstatPdf(WebConstat record, QString languageCode);
    // "constat_web_" + the first 8 characters of the id + ".pdf".
    QString reportFileName(const WebConstat& record) const;

    static QString safeTitle(const QString& title);
    static QString packageFileName(const WebConstat& record);
    // Empty when the fingerprint is not one, so no path is built from outside text.
    QString archivePath(const QString& fileHash) const;

private:
    struct StoredList;
    StoredList readStoredList(bool dropExpired);
    std::optional<QString> uid() const;
    bool visible(const WebConstat& record) const;
    QCoro::Task<> writeList(std::vector<WebConstat> records, std::vector<nlohmann::ordered_json> unreadable);
    QCoro::Task<> saveAnchored(WebConstat record);
    // The kept archive after checking that it is the record's: its SHA-256 must be the fingerprint.
    QByteArray readKeptArchive(const WebConstat& record, const char* missingKey);
    QCoro::Task<framework::HttpResponse> sendAnchoring(QByteArray archive, const WebConstat& record,
                                                       bool bounded);
    QString failureMessage(const framework::HttpResponse& response) const;
    QString tr(const char* key,
               std::initializer_list<framework::Localisation::NamedArgument> named = {}) const;

    Parts m_parts;
    identity::PqcService m_pqc;
    framework::HttpClient m_http;
};

} // namespace quorvantis::web_capture
