#pragma once

#include "identity/models/zip_archive.h"
#include "identity/pqc/pqc_service.h"
#include "identity/services/archive_service.h"
#include "web_capture/models/web_constat.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::framework {
class FileSelector;
class HttpClient;
class Localisation;
class TextController;
} // namespace quorvantis::framework

namespace quorvantis::verification {

// The universal verifier's state: its four fields, its own signature and archive services, the steps of
// the last verification, the downloaded and decrypted archive and the saves. Every operation ends each of
// its updates with changed(). An operation still running when startNewSearch() resets the state, or when
// the state goes, makes no further update.
class AuditScreenState : public QObject {
    Q_OBJECT

public:
    using Pause = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
    // Builds, announces and shares a capture's PDF report in a language.
    using ExportReport = std::function<QCoro::Task<>(web_capture::WebConstat, QString languageCode)>;

    struct Parts {
        QString gatewayOrigin;
        const framework::Localisation* localisation = nullptr;
        framework::FileSelector* fileSelector = nullptr;
        // The two pauses between the steps; a real wait when not given.
        Pause pause;
        std::chrono::milliseconds inactivityLimit{30000};
        ExportReport exportReport;
        // Where an export's private folder of screenshots is made; the system's temporary folder when
        // empty.
        QString temporaryRoot;
    };

    static constexpr std::chrono::milliseconds kStepPause{500};

    explicit AuditScreenState(Parts parts, QObject* parent = nullptr);
    ~AuditScreenState() override;

    framework::TextController& txidField() const { return *m_txidField; }
    framework::TextController& passwordField() const { return *m_passwordField; }
    framework::TextController& expectedFingerprintField() const { return *m_expectedFingerprintField; }
    framework::TextController& authorKeyField() const { return *m_authorKeyField; }

    QCoro::Task<> verifyTransaction();
    QCoro::Task<> decryptDownloadedArchive();
    QCoro::Task<> saveDownloadedArchive();
    QCoro::Task<> saveDecryptedDownload();
    // The PDF report of the decrypted web capture, rebuilt from its "constat.json", its screenshots and
    // the verification. The screenshots it needs are written into a private folder that is removed
    // once the export ends. A failure reaches the caller after the state is updated.
    QCoro::Task<> webConstatFromArchive();
    // The bytes of the first entry named "screenshots/capture_" + index + ".png" (index from 0); none
    // without such an entry or an opened archive.
    std::optional<QByteArray> findCaptureScreenshot(int index) const;
    void startNewSearch();

    // The two updates the cards make themselves.
    void setOptionsShown(bool shown);
    void setShowPassword(bool shown);

    // A verification whose signature is valid but whose entered fingerprint or author key differs.
    bool comparisonMismatch() const;
    const framework::Localisation& localisation() const { return *m_parts.localisation; }

    identity::PqcService signatureService;
    identity::ArchiveService archiveService;
    bool isVerifying = false;
    bool isDecrypting = false;
    QString statusText;
    bool optionsShown = false;
    bool archiveAnalysed = false;
    bool fingerprintChecked = false;
    bool signatureVerified = false;
    bool verificationFailed = false;
    std::optional<QByteArray> downloadedArchive;
    std::optional<identity::ZipArchive> openedArchive;
    std::optional<QString> signerPublicKey;
    std::optional<QString> signatureAlgorithm;
    std::optional<QString> shownFingerprint;
    std::optional<bool> expectedFingerprintMatches;
    std::optional<bool> authorKeyMatches;
    bool proofOnlyMode = false;
    bool isSavingArchive = false;
    std::optional<QString> savedArchivePath;
    std::optional<QByteArray> decryptedZip;
    bool isSavingDecrypted = false;
    std::optional<QString> savedDecryptedPath;
    bool showPassword = false;
    bool decryptFailed = false;
    QString decryptStatusText;
    std::optional<nlohmann::ordered_json> captureReport;
    std::optional<QString> signatureHex;
    bool isExportingReport = false;
    // The trimmed transaction id of the last verification started.
    QString verifiedTxid;

signals:
    void changed();

private:
    QString text(const char* key) const;
    void failVerification(const QString& message);
    QCoro::Task<std::optional<QString>> save(QByteArray bytes, QString title, QString suggestedName,
                                             QString extension);
    // The record the report is made of; the screenshots found are written under folder.
    web_capture::WebConstat webConstatForReport(const QString& folder) const;

    Parts m_parts;
    framework::TextController* m_txidField;
    framework::TextController* m_passwordField;
    framework::TextController* m_expectedFingerprintField;
    framework::TextController* m_authorKeyField;
    std::shared_ptr<framework::HttpClient> m_http;
    // Moved on by every reset: an operation started under an older value drops its results.
    quint64 m_generation = 0;
};

} // namespace quorvantis::verification
