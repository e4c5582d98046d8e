/*
 * Turns a proof record into a PDF certificate through three calls made in this order: openArchive,
 * drawPdf, keep. The first fills m_names, m_files, m_metadata and m_key, either from what the
 * detail holds or by fetching, decrypting and unpacking the archive; the second draws from the
 * entries and metadata; the third writes the PDF to the cache and uses m_key for the cloud copy. A
 * source that cannot deliver answers with an empty optional, while decryption, ZIP, drawing and
 * cache-write errors leave as exceptions. The steps are coroutines working on the same members, so
 * the object has to outlive the awaited task.
 */
#include "proofs/exports/certificate_build.h"

#include "errors/app_exception.h"
#include "hosted/hosted_auth.h"
#include "identity/services/archive_service.h"
#include "identity/services/metadata_crypto_service.h"
#include "notarisation/models/anchoring_type.h"
#include "proofs/pdf/build_proof_certificate_pdf.h"
#include "proofs/pdf/load_pdf_context.h"
#include "shell/backend/backend_access.h"

#include <QFile>
#include <exception>

namespace quorvantis::proofs {

using framework::Localisation;
using namespace std::chrono_literals;

namespace {

QString buildFailureText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// The share of the run shown when the phase starts, not when it ends, and the step label's key
// without the common prefix that detailKey adds.
struct CertificatePhase {
    double progress;
    const char* stepKey;
};

// Order is the phase number: startPhase reads entry phase - 1, so phase 3 takes the third entry
// and shows 0.5. The last value is 0.95; this class never reports 1.0 itself.
constexpr CertificatePhase kCertificatePhases[] = {
    {0.15, "derivation_de_la_cle_cryptographique"}, {0.35, "telechargement_du_coffre_fort_arweave"},
    {0.5, "dechiffrement_local_aes_256_gcm"},       {0.65, "analyse_des_metadonnees_et_signatures"},
    {0.8, "generation_du_certificat_pdf"},          {0.95, "finalisation_du_backup_cloud_chiffre"},
};

} // namespace

// m_key is copied from m_held, not from the held parameter, which has been moved from by then.
// This relies on m_held being declared before m_key, since members are initialised in declaration
// order.
CertificateBuild::CertificateBuild(std::shared_ptr<const ProofCertificateService> service,
                                   const Localisation& localisation, CertificateProgress& progress,
                                   notarisation::NotarisationRecord record, QString language,
                                   QString password, Held held)
    : m_service(std::move(service))
    , m_localisation(localisation)
    , m_progress(progress)
    , m_record(std::move(record))
    , m_language(std::move(language))
    , m_password(std::move(password))
    , m_held(std::move(held))
    , m_key(m_held.key) {}

// Gives, for example, "ui.notarisation_bundle_detail.certificat_sans_archive". It is static so
// that the callbacks in drawPdf can use it without capturing this.
QString CertificateBuild::detailKey(const char* key) {
    return QStringLiteral("ui.notarisation_bundle_detail.") + QLatin1String(key);
}

// Named is an initializer_list and only refers to the caller's temporary array, so it may be
// passed on during the call but not stored.
QString CertificateBuild::tr(const char* key, Named named) const {
    return m_localisation.tr(detailKey(key), named);
}

void CertificateBuild::log(LogLevel level, const char* key, Named named) {
    m_progress.log(level, tr(key, named));
}

// The wait itself is supplied by the service's parts, so whoever fills them decides how long a
// pause lasts in practice.
QCoro::Task<> CertificateBuild::pause(std::chrono::milliseconds duration) {
    co_await m_service->parts().pause(duration);
}

// Takes phases 1 to 6; the index is not checked, so another number would read outside the table.
void CertificateBuild::startPhase(int phase) {
    const CertificatePhase& values = kCertificatePhases[phase - 1];
    m_progress.startPhase(phase, values.progress, tr(values.stepKey));
}

// The shortcut needs both the decrypted entries and the key, because keep still encrypts the cloud
// copy with that key. It announces phase 2 and returns, so the next phase told is 5, and
// m_decryptedNow stays false. With only one of the two, the archive is fetched and opened again,
// and a held key then merely spares the derivation.
QCoro::Task<> CertificateBuild::openArchive() {
    co_await phaseKey();
    if (m_held.decrypted && m_key) {
        startPhase(2);
        log(LogLevel::info, "archive_deja_dechiffree",
            {{QStringLiteral("length"), QString::number(m_held.archiveNames.size())}});
        m_names = m_held.archiveNames;
        m_files = m_held.files;
        m_metadata = m_held.metadata;
        co_return;
    }
    std::optional<QByteArray> archive = co_await phaseArchive();
    if (!archive) {
        throw framework::AppException(tr("certificat_sans_archive"));
    }
    co_await phaseZip(co_await phaseDecryption(std::move(*archive)));
}

// Derives nothing: it only tells whether a key is at hand. A missing key is derived in
// phaseDecryption, because the derivation takes the archive as input and no archive has been
// fetched yet.
QCoro::Task<> CertificateBuild::phaseKey() {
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

// Empty when there is no cache file, when readCache gives nothing or when something throws. All
// three mean the same to phaseArchive, which goes on to the next source, so a failing cache does
// not end the run.
std::optional<QByteArray> CertificateBuild::fromCache() {
    std::optional<QByteArray> local;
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
        log(LogLevel::error, "mode_local_echec_de_recherche",
            {{QStringLiteral("e"), buildFailureText(error)}});
        return std::nullopt;
    }
    return local;
}

// One source is chosen after the cache, with no second attempt elsewhere: a proof-only record goes
// to the vault even if it has a txid, another record with a non-empty txid goes to the gateway,
// and one without gets an empty result. openArchive turns that empty result into its exception.
QCoro::Task<std::optional<QByteArray>> CertificateBuild::phaseArchive() {
    startPhase(2);
    log(LogLevel::info, "connexion_aux_noeuds_de_stockage");
    co_await pause(300ms);
    if (std::optional<QByteArray> local = fromCache()) {
        co_await pause(300ms);
        co_return local;
    }
    // The archive of a proof-only proof is in the cloud vault; the ledger holds only its fingerprint.
    if (m_record.anchoringType == notarisation::AnchoringType::proofOnly) {
        co_return co_await fromVault();
    }
    if (m_record.txid && !m_record.txid->isEmpty()) {
        co_return co_await fromGateway();
    }
    log(LogLevel::info, "aucun_id_de_transaction_mode");
    co_await pause(500ms);
    co_return std::nullopt;
}

// Both download paths call this inside their try block, so a fingerprint mismatch does not reach
// openArchive as such: it is logged as that source's failure and becomes an empty result. The
// check comes before the write, which keeps foreign bytes out of the cache file.
QByteArray CertificateBuild::kept(const QByteArray& archive) {
    // Whatever answered, only the proof's own archive is used and kept on this machine.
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
    return archive;
}

QCoro::Task<std::optional<QByteArray>> CertificateBuild::fromVault() {
    const ProofCertificateService::Parts& parts = m_service->parts();
    // The error text is carried out of the handler because C++ allows no co_await inside a catch
    // block, and the failure path still has to pause.
    std::optional<QString> failure;
    try {
        const ProofArchiveSource& source = *parts.source;
        log(LogLevel::info, "requete_http_get_vers",
            {{QStringLiteral("url"), source.vaultAddress(m_record.fileHash)}});
        co_await pause(400ms);
        // No co_await inside a conditional expression: GCC 12 miscompiles it.
        std::optional<framework::HostedUser> user;
        if (parts.hostedAuth != nullptr) {
            user = co_await parts.hostedAuth->currentUser();
        }
        // Also covers a missing hostedAuth, which leaves user empty. Past this point hostedAuth is
        // therefore not null and can be used for the token.
        if (!user) {
            log(LogLevel::error, "utilisateur_non_authentifie_reconnectez");
            co_return std::nullopt;
        }
        const QString idToken = co_await parts.hostedAuth->idToken(false);
        // Stays empty without backendAccess; the download is still attempted and receives the
        // empty optional.
        std::optional<QString> appCheckToken;
        if (parts.backendAccess != nullptr) {
            appCheckToken = co_await parts.backendAccess->getAppCheckToken();
        }
        log(LogLevel::info, "telechargement_en_cours_des_blocs");
        const ArchiveDownload download =
            co_await source.downloadFromVault(m_record.fileHash, idToken, appCheckToken, parts.vaultTimeout);
        if (download.statusCode != 200) {
            log(LogLevel::error, "coffre_fort_inaccessible_verifiez_votre",
                {{QStringLiteral("statusCode"), QString::number(download.statusCode)}});
            co_return std::nullopt;
        }
        log(LogLevel::success, "reponse_recue_200_ok_extraction");
        log(LogLevel::info, "decodage_termine_octets",
            {{QStringLiteral("length"), QString::number(download.archive->size())}});
        co_await pause(400ms);
        co_return kept(*download.archive);
    } catch (const std::exception& error) {
        failure = buildFailureText(error);
    }
    log(LogLevel::error, "echec_coffre_fort", {{QStringLiteral("e"), *failure}});
    co_await pause(800ms);
    co_return std::nullopt;
}

// The caller has already checked that the txid is present and not empty; value_or only avoids an
// unchecked access. No sign-in or token is involved on this path, unlike the vault's.
QCoro::Task<std::optional<QByteArray>> CertificateBuild::fromGateway() {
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
        // An archive already extracted by the download is used first; otherwise it is taken out of
        // the reply's body.
        const QByteArray archive =
            download.archive ? *download.archive : ProofArchiveSource::archiveOfReply(download.body);
        log(LogLevel::info, "decodage_termine_octets",
            {{QStringLiteral("length"), QString::number(archive.size())}});
        co_await pause(400ms);
        co_return kept(archive);
    } catch (const std::exception& error) {
        failure = buildFailureText(error);
    }
    log(LogLevel::error, "echec_reseau_bascule_locale", {{QStringLiteral("e"), *failure}});
    co_await pause(800ms);
    co_return std::nullopt;
}

// Works on a local copy of the key. With a wrong password decryptArchiveBody throws before m_key
// is assigned, so key() does not hand out a key that opened nothing. The derivation has to precede
// the decryption, which takes the archive by move.
QCoro::Task<QByteArray> CertificateBuild::phaseDecryption(QByteArray archive) {
    startPhase(3);
    log(LogLevel::step, "aes_256_gcm_initialisation_du");
    co_await pause(300ms);
    std::optional<QByteArray> key = m_key;
    if (!key) {
        log(LogLevel::step, "argon2id_derivation_par_etirement_du");
        key = co_await identity::ArchiveService::deriveArchiveKey(archive, m_password);
        log(LogLevel::success, "argon2id_cle_secrete_de_256");
    }
    log(LogLevel::info, "aes_256_gcm_dechiffrement_du");
    QByteArray plain = co_await identity::ArchiveService::decryptArchiveBody(*key, std::move(archive));
    // Only a key that opened the archive is worth keeping.
    m_key = std::move(key);
    log(LogLevel::success, "aes_256_gcm_integrite_validee");
    co_await pause(400ms);
    co_return plain;
}

QCoro::Task<> CertificateBuild::phaseZip(QByteArray plain) {
    startPhase(4);
    log(LogLevel::info, "zipdecoder_analyse_de_l_entete");
    co_await pause(300ms);
    const identity::ZipArchive zip = co_await identity::ArchiveService::decodeZipInWorker(std::move(plain));
    for (const identity::ZipEntry& entry : zip.entries) {
        // A folder entry holds no file.
        if (entry.isDirectory()) {
            continue;
        }
        // Removes each occurrence of "files/", not just a leading one: "files/a.jpg" becomes
        // "a.jpg", and "files/x/files/b.jpg" becomes "x/b.jpg". If two entries end up with the
        // same name, m_names lists it twice while m_files keeps the later bytes.
        const QString cleanName = QString(entry.name).remove(QStringLiteral("files/"));
        log(LogLevel::info, "zipdecoder_extraction_de", {{QStringLiteral("cleanName"), cleanName}});
        co_await pause(150ms);
        m_files.insert(cleanName, entry.bytes);
        m_names.append(cleanName);
        // Compares the entry's full name, so a "files/metadata.json" is not parsed as the
        // archive's metadata although its cleaned name is the same.
        if (entry.name == QStringLiteral("metadata.json")) {
            log(LogLevel::info, "zipdecoder_parsing_des_metadonnees_json");
            // With the last argument false, broken JSON gives a discarded value instead of an
            // exception. That value is not an object, so m_metadata stays as it was and the run
            // continues.
            auto parsed = nlohmann::ordered_json::parse(entry.bytes.toStdString(), nullptr, false);
            if (parsed.is_object()) {
                m_metadata = std::move(parsed);
            }
        }
    }
    log(LogLevel::info, "zipdecoder_composants_extraits",
        {{QStringLiteral("length"), QString::number(m_names.size())}});
    co_await pause(300ms);
    // Set last, so an exception during decoding or extraction leaves it false.
    m_decryptedNow = true;
}

QCoro::Task<QByteArray> CertificateBuild::drawPdf() {
    startPhase(5);
    log(LogLevel::info, "pdf_generator_creation_du_canevas");
    co_await pause(250ms);
    log(LogLevel::info, "pdf_generator_assemblage_du_rapport");
    PdfContext context = co_await loadPdfContext(m_service->parts().assetFolder, m_language);
    CertificateProgress* progress = &m_progress;
    const Localisation& localisation = m_localisation;
    // The callbacks hold the progress and the localisation themselves rather than this; both are
    // references given to the constructor and must live as long as the drawing.
    PhotoEmbedded embedded = [progress, &localisation](int index, int count) {
        progress->log(LogLevel::info, localisation.tr(detailKey("pdf_generator_integration_photo"),
                                                      {{QStringLiteral("value"), QString::number(index)},
                                                       {QStringLiteral("length"), QString::number(count)}}));
    };
    // An index means one photo failed and is named in the message; without one, the general
    // message carries the error alone.
    PhotoFailed failed = [progress, &localisation](std::optional<int> index, const QString& error) {
        progress->log(LogLevel::error,
                      index ? localisation.tr(detailKey("pdf_generator_attention_echec_photo"),
                                              {{QStringLiteral("value"), QString::number(*index)},
                                               {QStringLiteral("e"), error}})
                            : localisation.tr(detailKey("pdf_generator_attention_echec_de"),
                                              {{QStringLiteral("e"), error}}));
    };
    QByteArray pdf =
        co_await buildProofCertificatePdf(m_names, m_files, m_service->parts().clock(), std::move(context),
                                          m_metadata, std::move(embedded), std::move(failed), m_record);
    log(LogLevel::info, "pdf_generator_serialisation_et_ecriture");
    co_return pdf;
}

// The cache file comes first and its errors reach the caller. The cloud copy follows once the file
// exists, so losing it does not cost the caller the path. The PDF is moved only in that last use.
QCoro::Task<QString> CertificateBuild::keep(QByteArray pdf) {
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

// Without a signed-in user or a key it returns silently, with no log line. After a successful
// openArchive the key is present, so in practice the user decides.
QCoro::Task<> CertificateBuild::cloudCopy(QByteArray pdf) {
    const std::optional<QString> uid = m_service->parts().signedInUid();
    if (!uid || !m_key) {
        co_return;
    }
    std::optional<QString> failure;
    try {
        log(LogLevel::info, "cloud_zk_chiffrement_du_document");
        const QString encrypted = co_await m_service->parts().metadataCrypto->encryptToBase64(pdf, *m_key);
        // The limit applies to the encrypted text, which is what gets stored, not to the PDF's own
        // size. When it is exceeded, the log shows whole units of 1024 characters, rounded down:
        // 1,500,000 characters appear as 1464.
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
        failure = buildFailureText(error);
    }
    if (failure) {
        log(LogLevel::error, "cloud_zk_echec_de_la", {{QStringLiteral("dbError"), *failure}});
        m_service->parts().console(QStringLiteral("Failed to save encrypted PDF backup: ") + *failure);
    }
}

} // namespace quorvantis::proofs
