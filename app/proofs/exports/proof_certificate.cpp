#include "proofs/exports/proof_certificate.h"

#include "errors/app_exception.h"
#include "identity/services/archive_service.h"
#include "identity/services/metadata_crypto_service.h"
#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "navigation/snack_bar.h"
#include "platform/file_selector.h"
#include "platform/file_selector_provider.h"
#include "platform/url_launcher.h"
#include "platform/url_launcher_provider.h"
#include "proofs/decrypt/decrypted_archive.h"
#include "proofs/detail/centred_sheet.h"
#include "proofs/detail/certificate_key_dialog.h"
#include "proofs/detail/error_details_dialog.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "proofs/exports/decrypt_progress_dialog.h"
#include "proofs/exports/private_temporary_file.h"
#include "proofs/exports/proof_certificate_service.h"
#include "proofs/pdf/build_proof_certificate_pdf.h"
#include "proofs/pdf/load_pdf_context.h"
#include "proofs/pdf/pdf_language.h"
#include "shell/notifications/notification_providers.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/text_controller.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QUrl>
#include <exception>

namespace quorvantis::proofs {

using framework::Localisation;
using notarisation::NotarisationRecord;
using namespace std::chrono_literals;

namespace {

QString detailKey(const char* key) {
    return QStringLiteral("ui.notarisation_bundle_detail.") + QLatin1String(key);
}

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

struct Phase {
    double progress;
    const char* stepKey;
};

constexpr Phase kPhases[] = {
    {0.15, "derivation_de_la_cle_cryptographique"}, {0.35, "telechargement_du_coffre_fort_arweave"},
    {0.5, "dechiffrement_local_aes_256_gcm"},       {0.65, "analyse_des_metadonnees_et_signatures"},
    {0.8, "generation_du_certificat_pdf"},          {0.95, "finalisation_du_backup_cloud_chiffre"},
};

// One run of the six phases over the detail, which it changes only while the detail is shown.
class CertificateRun {
public:
    CertificateRun(NotarisationBundleDetail& detail, std::shared_ptr<const ProofCertificateService> service,
                   QString password)
        : m_detail(&detail)
        , m_guard(&detail)
        , m_localisation(detail.localisation())
        , m_service(std::move(service))
        , m_record(detail.record())
        , m_password(std::move(password))
        , m_language(currentPdfLanguage(detail.localisation())) {}

    QCoro::Task<> run();

private:
    QString tr(const char* key, std::initializer_list<Localisation::NamedArgument> named = {}) const {
        return m_localisation.tr(detailKey(key), named);
    }
    void log(LogLevel level, const char* key, std::initializer_list<Localisation::NamedArgument> named = {}) {
        m_progress->log(level, tr(key, named));
    }
    QCoro::Task<> pause(std::chrono::milliseconds duration) { co_await m_service->parts().pause(duration); }
    void startPhase(int phase) {
        const Phase& values = kPhases[phase - 1];
        m_progress->startPhase(phase, values.progress, tr(values.stepKey));
    }
    bool mounted() const { return m_guard.mounted(); }
    void update(const std::function<void(BundleDetailState&)>& change) {
        if (mounted()) {
            m_detail->updateState(change);
        }
    }

    void openDialog();
    void closeDialog();
    QCoro::Task<> phaseKey();
    QCoro::Task<std::optional<QByteArray>> phaseArchive();
    QCoro::Task<std::optional<QByteArray>> fromGateway();
    QCoro::Task<std::optional<QByteArray>> phaseDecryption(std::optional<QByteArray> archive);
    QCoro::Task<> phaseZip(QByteArray plain);
    QCoro::Task<QByteArray> phasePdf();
    QCoro::Task<QString> phaseCache(QByteArray pdf);
    QCoro::Task<> cloudCopy(QByteArray pdf);
    QCoro::Task<> notify(bool success);

    QPointer<NotarisationBundleDetail> m_detail;
    framework::MountedGuard m_guard;
    const Localisation& m_localisation;
    std::shared_ptr<const ProofCertificateService> m_service;
    const NotarisationRecord m_record;
    const QString m_password;
    const QString m_language;
    std::unique_ptr<CertificateProgress> m_progress = std::make_unique<CertificateProgress>();
    QPointer<DecryptProgressDialog> m_dialog;
    std::optional<QByteArray> m_key;
    QStringList m_names;
    QHash<QString, QByteArray> m_files;
    std::optional<nlohmann::ordered_json> m_metadata;
    std::optional<nlohmann::ordered_json> m_earlierMetadata;
    bool m_decrypted = false;
};

void CertificateRun::openDialog() {
    QWidget& host = m_detail->host();
    auto* dialog = new DecryptProgressDialog(m_localisation, *m_progress);
    dialog->setHeightLimit(static_cast<int>(host.height() * 0.82));
    m_dialog = dialog;
    framework::startDetached([](QWidget& on, QWidget* content) -> QCoro::Task<> {
        co_await showCentredSheet(on, content, 560, false, framework::Palette::white.name());
    }(host, dialog));
}

void CertificateRun::closeDialog() {
    if (mounted() && !m_dialog.isNull()) {
        framework::BottomSheet::closeEnclosing(*m_dialog);
    }
}

QCoro::Task<> CertificateRun::phaseKey() {
    startPhase(1);
    log(LogLevel::step, "argon2id_initialisation_des_parametres_d");
    co_await pause(300ms);
    if (!m_key) {
        log(LogLevel::step, "argon2id_derivation_differee_sel_propre");
    } else {
        log(LogLevel::info, "argon2id_recuperation_de_la_cle");
    }
    co_await pause(300ms);
}

QCoro::Task<std::optional<QByteArray>> CertificateRun::fromGateway() {
    const QString txid = m_record.txid.value_or(QString());
    std::optional<QString> failure;
    try {
        log(LogLevel::info, "resolution_de_l_id_de", {{QStringLiteral("txid"), txid}});
        co_await pause(400ms);
        const ProofArchiveSource& source = *m_service->parts().source;
        log(LogLevel::info, "requete_http_get_vers", {{QStringLiteral("url"), source.gatewayAddress(txid)}});
        co_await pause(400ms);
        log(LogLevel::info, "telechargement_en_cours_des_blocs");
        const ArchiveDownload download =
            co_await source.downloadFromGateway(txid, m_service->parts().gatewayTimeout);
        if (download.statusCode != 200) {
            log(LogLevel::error, "erreur_http_tentative_locale",
                {{QStringLiteral("statusCode"), QString::number(download.statusCode)}});
            co_await pause(600ms);
            co_return std::nullopt;
        }
        log(LogLevel::success, "reponse_recue_200_ok_extraction");
        co_await pause(400ms);
        log(LogLevel::info, "decodage_base64_du_coffre_chiffre");
        const QByteArray archive =
            download.archive ? *download.archive : ProofArchiveSource::archiveOfReply(download.body);
        log(LogLevel::info, "decodage_termine_octets",
            {{QStringLiteral("length"), QString::number(archive.size())}});
        co_await pause(400ms);
        // Only the proof's own archive is kept on this machine.
        if (!ProofArchiveSource::matchesFileHash(archive, m_record.fileHash)) {
            throw framework::AppException(
                QStringLiteral("Empreinte SHA-256 de l'archive différente de la preuve"));
        }
        try {
            m_service->writeArchiveCache(m_record.fileHash, archive);
        } catch (const std::exception&) {
            // The bytes are used all the same; the next run downloads them again.
        }
        log(LogLevel::info, "zipdecoder_archive_chiffree_mise_en");
        co_return archive;
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    log(LogLevel::error, "echec_reseau_bascule_locale", {{QStringLiteral("e"), *failure}});
    co_await pause(800ms);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> CertificateRun::phaseArchive() {
    startPhase(2);
    log(LogLevel::info, "connexion_aux_noeuds_de_stockage");
    co_await pause(300ms);
    std::optional<QByteArray> local;
    std::optional<QString> failure;
    try {
        const ProofArchiveSource& source = *m_service->parts().source;
        if (QFile::exists(source.cachePath(m_record.fileHash))) {
            log(LogLevel::info, "mode_local_archive_chiffree_trouvee");
            local = source.readCache(m_record.fileHash);
            if (local) {
                log(LogLevel::success, "mode_local_archive_lue_avec",
                    {{QStringLiteral("length"), QString::number(local->size())}});
            }
        }
    } catch (const std::exception& error) {
        failure = errorText(error);
        local.reset();
    }
    if (failure) {
        log(LogLevel::error, "mode_local_echec_de_recherche", {{QStringLiteral("e"), *failure}});
    } else if (local) {
        co_await pause(300ms);
    }
    if (local) {
        co_return local;
    }
    if (m_record.txid && !m_record.txid->isEmpty()) {
        co_return co_await fromGateway();
    }
    log(LogLevel::info, "aucun_id_de_transaction_mode");
    co_await pause(500ms);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> CertificateRun::phaseDecryption(std::optional<QByteArray> archive) {
    startPhase(3);
    log(LogLevel::step, "aes_256_gcm_initialisation_du");
    co_await pause(300ms);
    if (!archive) {
        log(LogLevel::info, "aucune_archive_chiffree_reprise_via");
        co_await pause(500ms);
        co_return std::nullopt;
    }
    if (!m_key) {
        log(LogLevel::step, "argon2id_derivation_par_etirement_du");
        m_key = co_await identity::ArchiveService::deriveArchiveKey(*archive, m_password);
        update([key = *m_key](BundleDetailState& state) { state.archiveKey = key; });
        log(LogLevel::success, "argon2id_cle_secrete_de_256");
    }
    log(LogLevel::info, "aes_256_gcm_dechiffrement_du");
    QByteArray plain = co_await identity::ArchiveService::decryptArchiveBody(*m_key, *archive);
    log(LogLevel::success, "aes_256_gcm_integrite_validee");
    co_await pause(400ms);
    co_return plain;
}

QCoro::Task<> CertificateRun::phaseZip(QByteArray plain) {
    startPhase(4);
    log(LogLevel::info, "zipdecoder_analyse_de_l_entete");
    co_await pause(300ms);
    const identity::ZipArchive zip = co_await identity::ArchiveService::decodeZipInWorker(std::move(plain));
    m_files.clear();
    for (const identity::ZipEntry& entry : zip.entries) {
        // A folder entry holds no file.
        if (entry.isDirectory()) {
            continue;
        }
        const QString cleanName = QString(entry.name).remove(QStringLiteral("files/"));
        log(LogLevel::info, "zipdecoder_extraction_de", {{QStringLiteral("cleanName"), cleanName}});
        co_await pause(150ms);
        m_files.insert(cleanName, entry.bytes);
        m_names.append(cleanName);
        if (entry.name == QStringLiteral("metadata.json")) {
            log(LogLevel::info, "zipdecoder_parsing_des_metadonnees_json");
            auto parsed = nlohmann::ordered_json::parse(entry.bytes.toStdString(), nullptr, false);
            if (parsed.is_object()) {
                m_metadata = std::move(parsed);
            }
        }
    }
    DecryptedArchive::addTimestampFiles(m_record, m_files, m_names);
    log(LogLevel::info, "zipdecoder_composants_extraits",
        {{QStringLiteral("length"), QString::number(m_names.size())}});
    co_await pause(300ms);
    m_decrypted = true;
}

QCoro::Task<QByteArray> CertificateRun::phasePdf() {
    startPhase(5);
    log(LogLevel::info, "pdf_generator_creation_du_canevas");
    co_await pause(250ms);
    log(LogLevel::info, "pdf_generator_assemblage_du_rapport");
    PdfContext context = co_await loadPdfContext(m_service->parts().assetFolder, m_language);
    CertificateProgress* progress = m_progress.get();
    const Localisation& localisation = m_localisation;
    PhotoEmbedded embedded = [progress, &localisation](int index, int count) {
        progress->log(LogLevel::info, localisation.tr(detailKey("pdf_generator_integration_photo"),
                                                      {{QStringLiteral("value"), QString::number(index)},
                                                       {QStringLiteral("length"), QString::number(count)}}));
    };
    PhotoFailed failed = [progress, &localisation](std::optional<int> index, const QString& error) {
        progress->log(LogLevel::error,
                      index ? localisation.tr(detailKey("pdf_generator_attention_echec_photo"),
                                              {{QStringLiteral("value"), QString::number(*index)},
                                               {QStringLiteral("e"), error}})
                            : localisation.tr(detailKey("pdf_generator_attention_echec_de"),
                                              {{QStringLiteral("e"), error}}));
    };
    QByteArray pdf = co_await buildProofCertificatePdf(
        m_names, m_files, m_service->parts().clock(), std::move(context),
        m_metadata ? m_metadata : m_earlierMetadata, std::move(embedded), std::move(failed), m_record);
    log(LogLevel::info, "pdf_generator_serialisation_et_ecriture");
    co_return pdf;
}

QCoro::Task<QString> CertificateRun::phaseCache(QByteArray pdf) {
    startPhase(6);
    log(LogLevel::info, "local_cache_ecriture_du_fichier");
    co_await pause(200ms);
    const QString path = m_service->certificateCachePath(m_record.fileHash, m_language);
    co_await m_service->writeCertificateCache(path, pdf);
    log(LogLevel::success, "local_cache_fichier_cache_cree");
    co_await pause(250ms);
    co_await cloudCopy(std::move(pdf));
    co_return path;
}

QCoro::Task<> CertificateRun::cloudCopy(QByteArray pdf) {
    const std::optional<QString> uid = m_service->parts().signedInUid();
    if (!uid || !m_key) {
        co_return;
    }
    std::optional<QString> failure;
    try {
        log(LogLevel::info, "cloud_zk_chiffrement_du_document");
        const QString encrypted = co_await m_service->parts().metadataCrypto->encryptToBase64(pdf, *m_key);
        if (encrypted.size() <= m_service->parts().maxCloudCopyLength()) {
            log(LogLevel::info, "cloud_zk_envoi_de_l");
            co_await m_service->writeCloudCopy(*uid, m_record.fileHash, encrypted);
            log(LogLevel::success, "cloud_zk_sauvegarde_synchronisee_avec");
        } else {
            log(LogLevel::info, "cloud_zk_pdf_trop_volumineux",
                {{QStringLiteral("toInt"), QString::number(encrypted.size() / 1024)}});
        }
        co_await pause(200ms);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (failure) {
        log(LogLevel::error, "cloud_zk_echec_de_la", {{QStringLiteral("dbError"), *failure}});
        m_service->parts().console(QStringLiteral("Failed to save encrypted PDF backup: ") + *failure);
    }
}

QCoro::Task<> CertificateRun::notify(bool success) {
    if (QCoreApplication::instance() == nullptr || !mounted()) {
        co_return;
    }
    shell::NotificationService* notifications =
        m_detail->container().read(shell::notificationServiceProvider);
    if (notifications != nullptr) {
        co_await notifications->notifyDocumentResult(success, m_record.title);
    }
}

QCoro::Task<> CertificateRun::run() {
    const BundleDetailState& state = m_detail->state();
    m_key = state.archiveKey;
    m_files = state.decryptedFiles;
    m_earlierMetadata = state.decryptedMetadata;
    openDialog();
    if (m_service->parts().onRunStarted) {
        m_service->parts().onRunStarted(*m_progress);
    }
    std::optional<QString> failure;
    try {
        co_await phaseKey();
        std::optional<QByteArray> plain = co_await phaseDecryption(co_await phaseArchive());
        if (plain) {
            co_await phaseZip(std::move(*plain));
        }
        if (m_names.isEmpty()) {
            m_names = QStringList{m_record.fileName, QStringLiteral("metadata.json")};
        }
        update([this](BundleDetailState& shown) {
            shown.decryptedFileNames = m_names;
            // Only a real decryption spares the next run the password.
            shown.isDecrypted = shown.isDecrypted || m_decrypted;
            shown.decryptedMetadata = m_metadata;
            if (m_decrypted) {
                shown.decryptedFiles = m_files;
            }
        });
        const QByteArray pdf = co_await phasePdf();
        const QString cacheFile = co_await phaseCache(pdf);
        m_progress->setProgress(1.0, tr("certificat_disponible"));
        log(LogLevel::success, "processus_complete_a_100_affichage");
        co_await pause(400ms);
        co_await notify(true);
        closeDialog();
        update([cacheFile](BundleDetailState& shown) {
            shown.certificateCached = true;
            shown.cachedCertificateFile = cacheFile;
        });
        m_progress->close();
        if (mounted()) {
            co_await saveCertificatePdf(*m_detail, pdf, certificateFileName(m_record));
        }
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    m_progress->close();
    if (!failure) {
        co_return;
    }
    co_await notify(false);
    closeDialog();
    m_service->parts().console(QStringLiteral("Error generating PDF: ") + *failure);
    if (mounted()) {
        co_await ErrorDetailsDialog::show(m_detail->host(), m_localisation, *failure);
    }
}

} // namespace

QString certificateFileName(const NotarisationRecord& record) {
    QString base = record.fileName;
    base = base.mid(std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\')) + 1);
    QString kept;
    for (const QChar c : base) {
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) {
            kept.append(c);
        }
    }
    kept.remove(QStringLiteral(".zip"));
    return QStringLiteral("Quorvantis_Preuve_") + kept + QStringLiteral(".pdf");
}

QCoro::Task<> generateProofCertificate(NotarisationBundleDetail& detail) {
    const BundleDetailState& state = detail.state();
    if (state.certificateCached && state.cachedCertificateFile) {
        co_await openCachedCertificate(detail);
        co_return;
    }
    const framework::MountedGuard guard(&detail);
    QString password;
    // Whatever an earlier run did, without a key the archive can only be opened with the password.
    if (!state.isDecrypted || !state.archiveKey) {
        framework::TextController field;
        const std::optional<bool> answer =
            co_await CertificateKeyDialog::ask(detail.host(), detail.localisation(), field);
        if (!answer || !*answer || field.text().trimmed().isEmpty() || !guard.mounted()) {
            co_return;
        }
        password = field.text();
    }
    CertificateRun run(detail, detail.container().read(proofCertificateServiceProvider), std::move(password));
    co_await run.run();
}

QCoro::Task<> openCachedCertificate(NotarisationBundleDetail& detail) {
    const framework::MountedGuard guard(&detail);
    const std::optional<QString> file = detail.state().cachedCertificateFile;
    if (!file) {
        co_return;
    }
    const auto service = detail.container().read(proofCertificateServiceProvider);
    std::optional<QString> failure;
    try {
        const QByteArray pdf = service->readCertificateCache(*file);
        co_await saveCertificatePdf(detail, pdf, certificateFileName(detail.record()));
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!failure) {
        co_return;
    }
    service->parts().console(QStringLiteral("Error loading cached PDF: ") + *failure);
    if (!guard.mounted()) {
        co_return;
    }
    detail.updateState([](BundleDetailState& state) {
        state.certificateCached = false;
        state.cachedCertificateFile.reset();
    });
    framework::startDetached(generateProofCertificate(detail));
}

QCoro::Task<> checkPdfCache(NotarisationBundleDetail& detail) {
    const framework::MountedGuard guard(&detail);
    if (!guard.mounted()) {
        co_return;
    }
    const auto service = detail.container().read(proofCertificateServiceProvider);
    try {
        const QString path = service->certificateCachePath(detail.record().fileHash,
                                                           currentPdfLanguage(detail.localisation()));
        const bool exists = QFile::exists(path);
        detail.updateState([exists, path](BundleDetailState& state) {
            state.certificateCached = exists;
            if (exists) {
                state.cachedCertificateFile = path;
            }
        });
    } catch (const std::exception& error) {
        service->parts().console(QStringLiteral("Error checking PDF cache: ") + errorText(error));
    }
    co_return;
}

QCoro::Task<> saveCertificatePdf(NotarisationBundleDetail& detail, QByteArray pdf, QString fileName) {
    const framework::MountedGuard guard(&detail);
    const Localisation& localisation = detail.localisation();
    QWidget& host = detail.host();
    const auto service = detail.container().read(proofCertificateServiceProvider);
    framework::UrlLauncher* launcher = detail.container().read(framework::urlLauncherProvider);
    framework::FileSelector* files = detail.container().read(framework::fileSelectorProvider);
    bool done = false;
    try {
        const QString path = PrivateTemporaryFile::write(service->parts().temporaryFolder,
                                                         QStringLiteral("certificates"), fileName, pdf);
        // The viewer's copy goes when the application does.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [path] { QFile::remove(path); });
        const QString address = QUrl::fromLocalFile(path).toString();
        if (launcher != nullptr && co_await launcher->canLaunch(address) &&
            co_await launcher->launch(address)) {
            done = true;
        } else if (files != nullptr) {
            framework::SaveFileRequest request;
            request.title = localisation.tr("ui.notarisation_bundle_detail.enregistrer_le_certificat_pdf");
            request.suggestedName = fileName;
            request.extensions = QStringList(QStringLiteral("pdf"));
            request.bytes = pdf;
            co_await files->saveFile(std::move(request));
            done = true;
        }
    } catch (const std::exception&) {
        // Handled below: the documents folder is the last place the PDF can go.
    }
    if (done) {
        co_return;
    }
    const QString path = service->writeToDocuments(fileName, pdf);
    if (guard.mounted()) {
        framework::SnackBar::showOn(
            host,
            localisation.tr("ui.notarisation_bundle_detail.pdf_enregistre_dans_documents",
                            {{QStringLiteral("path"), path}}),
            {std::chrono::milliseconds(5000), framework::Palette::successGreen, framework::Palette::white});
    }
}

} // namespace quorvantis::proofs
