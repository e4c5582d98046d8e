/*
 * Decodes the record's Base64 timestamp token, writes it to a file under the system's temporary
 * folder and gives that file's path to the share sheet. Only an outcome of success shows the green
 * message; other outcomes end silently. An exception from one of these steps shows the red message
 * while the detail is mounted.
 */
#include "proofs/exports/export_tsr_token.h"

#include "errors/error_text_form.h"
#include "identity/services/archive_service.h"
#include "localisation/localisation.h"
#include "platform/share_client_provider.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "proofs/exports/export_message.h"
#include "proofs/exports/timestamp_panel.h"
#include "proofs/exports/tsr_token_file.h"
#include "tasks/mounted_guard.h"

#include <QDir>

namespace quorvantis::proofs {

namespace {

void showTokenFailure(QWidget& host, const framework::Localisation& localisation,
                      const std::exception& error) {
    showExportMessage(host,
                      localisation.tr("ui.notarisation_bundle_detail.erreur_export_tsr",
                                      {{QStringLiteral("e"), framework::errorTextForm(error)}}),
                      false);
}

} // namespace

QCoro::Task<> exportTsrToken(NotarisationBundleDetail& detail) {
    const framework::MountedGuard guard(&detail);
    const framework::Localisation& localisation = detail.localisation();
    QWidget& host = detail.host();
    // Copied before the share sheet suspends the coroutine, so the steps do not depend on the
    // detail keeping its record.
    const notarisation::NotarisationRecord record = detail.record();
    try {
        const QByteArray token =
            identity::ArchiveService::decodeBase64(record.tsSignatureB64.value_or(QString()));
        // write returns the path of the finished file, which has to exist before it is offered for
        // sharing. Both lists hold one entry, since one file is shared.
        const QStringList paths(TsrTokenFile::write(record.fileHash, token, QDir::tempPath()));
        const QStringList mimeTypes(QStringLiteral("application/timestamp-reply"));
        framework::ShareClient* share = detail.container().read(framework::shareClientProvider);
        // The accompanying text depends on the record's timestamp provider: a qualified one gets
        // the eIDAS wording, the others the plain wording.
        const framework::ShareClient::Outcome outcome = co_await share->shareFiles(
            paths, mimeTypes,
            localisation.tr(TimestampPanel::isQualified(record.tsaProvider)
                                ? "ui.notarisation_bundle_detail.jeton_d_horodatage_eidas_quorvantis"
                                : "ui.notarisation_bundle_detail.jeton_d_horodatage_quorvantis"));
        // The detail may have closed while the share sheet was open, so the guard is asked before
        // the host is used.
        if (outcome == framework::ShareClient::Outcome::success && guard.mounted()) {
            showExportMessage(host, localisation.tr("ui.notarisation_bundle_detail.jeton_tsr_enregistre"),
                              true);
        }
    } catch (const std::exception& error) {
        if (guard.mounted()) {
            showTokenFailure(host, localisation, error);
        }
    }
}

} // namespace quorvantis::proofs
