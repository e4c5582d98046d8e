/*
 * Turns the base64 certificate stored in a proof record into PDF bytes and hands them to the
 * preview sheet, or reports a decoding error on the host and ends there.
 */
#include "proofs/detail/tsa_certificate_sheet.h"

#include "errors/error_text_form.h"
#include "identity/services/archive_service.h"
#include "localisation/localisation.h"
#include "navigation/snack_bar.h"
#include "proofs/detail/pdf_preview_sheet.h"
#include "theme/palette.h"

#include <QWidget>

namespace quorvantis::proofs {

// The record is taken by value, so the coroutine holds its own; host, localisation and printing
// are references and must stay alive until it completes.
QCoro::Task<> TsaCertificateSheet::open(QWidget& host, const framework::Localisation& localisation,
                                        framework::PrintingClient& printing,
                                        notarisation::NotarisationRecord record, bool qualified) {
    QByteArray pdf;
    try {
        pdf = identity::ArchiveService::decodeBase64(record.tsCertificatePdfB64.value_or(QString()));
    } catch (const std::exception& error) {
        framework::SnackBar::showOn(
            host,
            localisation.tr("ui.notarisation_bundle_detail.certificat_tsa_illisible",
                            {{QStringLiteral("e"), framework::errorTextForm(error)}}),
            {std::chrono::milliseconds(4000), framework::Palette::draftRed, framework::Palette::white});
        co_return;
    }
    // Kept outside the try block, so an error from the preview reaches the caller and is not
    // reported as an unreadable certificate.
    co_await PdfPreviewSheet::open(
        host, localisation, printing,
        localisation.tr(qualified ? "ui.notarisation_bundle_detail.certificat_eidas_pades_t"
                                  : "ui.notarisation_bundle_detail.certificat_autorite_horodatage"),
        std::move(pdf));
}

} // namespace quorvantis::proofs
