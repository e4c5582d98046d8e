#include "proofs/exports/export_tsr_token.h"

#include "errors/error_text_form.h"
#include "identity/services/archive_service.h"
#include "localisation/localisation.h"
#include "navigation/snack_bar.h"
#include "platform/share_client_provider.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "proofs/exports/tsr_token_file.h"
#include "tasks/mounted_guard.h"
#include "theme/palette.h"

#include <QDir>

namespace quorvantis::proofs {

namespace {

void showTokenFailure(QWidget& host, const framework::Localisation& localisation,
                      const std::exception& error) {
    framework::SnackBar::showOn(
        host,
        localisation.tr("ui.notarisation_bundle_detail.erreur_export_tsr",
                        {{QStringLiteral("e"), framework::errorTextForm(error)}}),
        {std::chrono::milliseconds(4000), framework::Palette::draftRed, framework::Palette::white});
}

} // namespace

QCoro::Task<> exportTsrToken(NotarisationBundleDetail& detail) {
    const framework::MountedGuard guard(&detail);
    const framework::Localisation& localisation = detail.localisation();
    QWidget& host = detail.host();
    const notarisation::NotarisationRecord record = detail.record();
    try {
        const QByteArray token =
            identity::ArchiveService::decodeBase64(record.tsSignatureB64.value_or(QString()));
        const QStringList paths(TsrTokenFile::write(record.fileHash, token, QDir::tempPath()));
        const QStringList mimeTypes(QStringLiteral("application/timestamp-reply"));
        framework::ShareClient* share = detail.container().read(framework::shareClientProvider);
        co_await share->shareFiles(
            paths, mimeTypes,
            localisation.tr("ui.notarisation_bundle_detail.jeton_d_horodatage_eidas_quorvantis"));
    } catch (const std::exception& error) {
        if (guard.mounted()) {
            showTokenFailure(host, localisation, error);
        }
    }
}

} // namespace quorvantis::proofs
