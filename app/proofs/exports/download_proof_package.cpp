/*
 * Builds the proof package of one notarisation and hands it to the save dialog.
 * downloadProofPackage raises the detail's busy flag, gets the encrypted archive through
 * packageArchive, checks it against the record's fingerprint, then zips it with the manifest and
 * the timestamp token. Failures on the way travel as exceptions and end in one red message. The
 * record is copied before the first suspension, and the detail is touched afterwards only while
 * the guard reports it mounted.
 */
#include "proofs/exports/download_proof_package.h"

#include "errors/app_exception.h"
#include "errors/error_text_form.h"
#include "hosted/hosted_auth.h"
#include "hosted/hosted_auth_provider.h"
#include "localisation/localisation.h"
#include "notarisation/models/anchoring_type.h"
#include "platform/file_selector.h"
#include "platform/file_selector_provider.h"
#include "proof_package_writer.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "proofs/exports/export_message.h"
#include "proofs/source/proof_archive_source.h"
#include "shell/backend/backend_access.h"
#include "shell/backend/backend_providers.h"
#include "tasks/mounted_guard.h"

#include <chrono>

namespace quorvantis::proofs {

using notarisation::NotarisationRecord;

namespace {

constexpr std::chrono::seconds kVaultTimeLimit{20};
constexpr std::chrono::seconds kGatewayTimeLimit{30};

// An absent value becomes JSON null, so its key stays in the manifest; a value that is present but
// empty stays an empty string.
nlohmann::ordered_json textOrNull(const std::optional<QString>& value) {
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json(nullptr);
}

QString withStatusCode(const framework::Localisation& localisation, const char* key, int statusCode) {
    return localisation.tr(key, {{QStringLiteral("statusCode"), QString::number(statusCode)}});
}

// The archive from the first source that has it; downloads are not cached.
QCoro::Task<QByteArray> packageArchive(NotarisationRecord record,
                                       std::shared_ptr<const ProofArchiveSource> source,
                                       framework::HostedAuth* auth, shell::BackendAccess* backendAccess,
                                       const framework::Localisation& localisation) {
    // A cached archive returns at once, with no sign-in check and no request; the caller checks
    // its fingerprint just as it does for a downloaded one.
    if (auto cached = source->readCache(record.fileHash)) {
        co_return std::move(*cached);
    }
    ArchiveDownload download;
    // Proof-only records have their archive in the vault, which is asked with the signed-in user's
    // tokens; the other anchoring types are fetched from the gateway by transaction id alone.
    if (record.anchoringType == notarisation::AnchoringType::proofOnly) {
        const std::optional<framework::HostedUser> user = co_await auth->currentUser();
        if (!user) {
            throw framework::AppException(
                localisation.tr("ui.notarisation_bundle_detail.utilisateur_non_authentifie"));
        }
        const QString idToken = co_await auth->idToken(false);
        // This token may be absent; it is handed on as it is and the download still goes ahead.
        const std::optional<QString> appCheckToken = co_await backendAccess->getAppCheckToken();
        download =
            co_await source->downloadFromVault(record.fileHash, idToken, appCheckToken, kVaultTimeLimit);
        // Other 2xx codes end the run as well, so the body of a reply that is not a plain 200 is
        // not taken for an archive.
        if (download.statusCode != 200) {
            throw framework::AppException(withStatusCode(
                localisation, "ui.notarisation_bundle_detail.telechargement_echoue", download.statusCode));
        }
    } else {
        // An absent and an empty transaction id are treated alike: there is nothing to ask the
        // gateway for, so the run stops before a request is made.
        if (!record.txid || record.txid->isEmpty()) {
            throw framework::AppException(
                localisation.tr("ui.notarisation_bundle_detail.aucune_transaction_arweave_pour_cette_2"));
        }
        download = co_await source->downloadFromGateway(*record.txid, kGatewayTimeLimit);
        if (download.statusCode != 200) {
            throw framework::AppException(withStatusCode(
                localisation, "ui.notarisation_bundle_detail.arweave_inaccessible_reessayez_plus_tard",
                download.statusCode));
        }
    }
    // An archive that came with the download is used directly; otherwise it is derived from the
    // reply's body.
    co_return download.archive ? *download.archive : ProofArchiveSource::archiveOfReply(download.body);
}

// Puts the error's text into the "e" placeholder of the message. The host belongs to the detail,
// so the caller checks the guard first.
void showPackageFailure(QWidget& host, const framework::Localisation& localisation,
                        const std::exception& error) {
    showExportMessage(host,
                      localisation.tr("ui.notarisation_bundle_detail.echec_du_telechargement",
                                      {{QStringLiteral("e"), framework::errorTextForm(error)}}),
                      false);
}

} // namespace

// Works in two passes, filtering first and joining second. The title "Été 2024: plan" is filtered
// to "t 2024 plan" and becomes "t_2024_plan"; with a fingerprint starting "ab12cd34" the result is
// "Quorvantis_t_2024_plan_ab12cd34.zip". An empty title leaves two underscores in a row.
QString packageFileName(const NotarisationRecord& record) {
    QString kept;
    for (const QChar c : record.title) {
        // The ASCII bound is needed because isLetterOrNumber also accepts letters and digits of
        // other scripts.
        const bool ascii = c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_' || c == u'-');
        if (ascii || c.isSpace()) {
            kept.append(c);
        }
    }
    QString title;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (!kept[i].isSpace()) {
            // Only the first white space of a run adds an underscore. Runs are judged after
            // filtering, so "a & b", which keeps two adjacent spaces, also gives "a_b". Leading
            // white space is not trimmed and yields a leading underscore.
            title.append(kept[i]);
        } else if (i == 0 || !kept[i - 1].isSpace()) {
            title.append(u'_');
        }
    }
    return QStringLiteral("Quorvantis_") + title + u'_' + record.fileHash.left(8) + QStringLiteral(".zip");
}

// The ordered JSON type keeps keys in order of insertion, so moving an assignment here changes the
// order in the written manifest.
nlohmann::ordered_json proofPackageManifest(const NotarisationRecord& record, const QDateTime& now,
                                            const QString& note) {
    nlohmann::ordered_json manifest = nlohmann::ordered_json::object();
    manifest["quorvantis_version"] = "1.0";
    // Converted to UTC first, so the text ends in "Z" whatever time zone now carries.
    manifest["created_at"] = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    manifest["fileHash"] = record.fileHash.toStdString();
    manifest["txid"] = textOrNull(record.txid);
    manifest["anchoringType"] = notarisation::anchoringTypeName(record.anchoringType).toStdString();
    manifest["pqcAlgorithm"] = record.pqcAlgorithm.toStdString();
    manifest["publicKey"] = record.publicKey.toStdString();
    manifest["signature"] = record.signature.toStdString();
    manifest["timestamp_ms"] = record.timestamp;
    manifest["title"] = record.title.toStdString();
    manifest["description"] = record.description.toStdString();
    manifest["fileName"] = record.fileName.toStdString();
    manifest["tsaProvider"] = textOrNull(record.tsaProvider);
    manifest["timestampedAt"] = textOrNull(record.timestampedAt);
    manifest["timestampStatus"] = textOrNull(record.timestampStatus);
    manifest["tsSignatureB64"] = textOrNull(record.tsSignatureB64);
    manifest["tsCertificatePdfB64"] = textOrNull(record.tsCertificatePdfB64);
    manifest["note"] = note.toStdString();
    return manifest;
}

QCoro::Task<> downloadProofPackage(NotarisationBundleDetail& detail) {
    // A second call while a package is under way does nothing. No co_await lies between this test
    // and the setting of the flag below, so two calls on the same thread cannot both pass.
    if (detail.state().isDownloadingPackage) {
        co_return;
    }
    const framework::MountedGuard guard(&detail);
    const framework::Localisation& localisation = detail.localisation();
    QWidget& host = detail.host();
    framework::state::ProviderContainer& container = detail.container();
    // A copy, so that the archive, the manifest and the file name all describe the same record
    // even if the detail changes during a suspension.
    const NotarisationRecord record = detail.record();
    detail.updateState([](BundleDetailState& state) { state.isDownloadingPackage = true; });
    try {
        const QByteArray archive = co_await packageArchive(
            record, container.read(proofArchiveSourceProvider), container.read(framework::hostedAuthProvider),
            container.read(shell::backendAccessProvider), localisation);
        // Whatever the source, only the anchored archive goes into a package that names its fingerprint.
        if (!ProofArchiveSource::matchesFileHash(archive, record.fileHash)) {
            throw framework::AppException(
                localisation.tr("ui.notarisation_bundle_detail.archive_ne_correspond_pas_a_l_empreinte"));
        }
        const nlohmann::ordered_json manifest = proofPackageManifest(
            record, QDateTime::currentDateTimeUtc(),
            localisation.tr("ui.notarisation_bundle_detail.pour_dechiffrer_archive_chiffree_bin"));
        QByteArray zip = co_await buildProofPackageZip(archive, manifest, record.tsSignatureB64);
        framework::SaveFileRequest request{
            localisation.tr("ui.notarisation_bundle_detail.enregistrer_le_package_de_preuve"),
            packageFileName(record), QStringList(QStringLiteral("zip")), std::move(zip)};
        const std::optional<QString> saved =
            co_await container.read(framework::fileSelectorProvider)->saveFile(std::move(request));
        // A cancelled dialog yields no value and falls through to the reset below without a
        // message.
        if (saved && guard.mounted()) {
            showExportMessage(
                host, localisation.tr("ui.notarisation_bundle_detail.package_de_preuve_enregistre_contient"),
                true);
        }
    } catch (const std::exception& error) {
        if (guard.mounted()) {
            showPackageFailure(host, localisation, error);
        }
    }
    // Success, cancel and a caught failure all arrive here, so the next call is not turned away by
    // the flag; a detail that is gone needs no reset.
    if (guard.mounted()) {
        detail.updateState([](BundleDetailState& state) { state.isDownloadingPackage = false; });
    }
}

} // namespace quorvantis::proofs
