/*
 * Exports a proof as a signed capsule file. exportProofCapsule asks in a sheet whether to include
 * telemetry, has the export service build the bytes and passes them to saveCapsuleFile, which
 * wraps the save dialog. A cancel at either point ends the run without a message. The busy flag is
 * raised only once the sheet is answered, and lowered after the try block.
 */
#include "proofs/exports/export_proof_capsule.h"

#include "localisation/localisation.h"
#include "notarisation/models/capture_assurance.h"
#include "platform/file_selector.h"
#include "platform/file_selector_provider.h"
#include "proofs/capsule/capsule_files.h"
#include "proofs/capsule/capsule_providers.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "proofs/exports/capsule_export_sheet.h"
#include "proofs/exports/export_message.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "tasks/mounted_guard.h"

namespace quorvantis::proofs {

// Title, bytes and name are taken by value so that they live in the coroutine's own frame; files
// is a reference and must outlive the dialog.
QCoro::Task<bool> saveCapsuleFile(framework::FileSelector& files, QString title, QByteArray bytes,
                                  QString name) {
    framework::SaveFileRequest request{
        std::move(title), std::move(name), {QStringLiteral("pcapc")}, std::move(bytes)};
    const std::optional<QString> saved = co_await files.saveFile(std::move(request));
    co_return saved.has_value();
}

QCoro::Task<> exportProofCapsule(NotarisationBundleDetail& detail) {
    if (detail.state().isExportingCapsule) {
        co_return;
    }
    const framework::MountedGuard guard(&detail);
    const framework::Localisation& localisation = detail.localisation();
    QWidget& host = detail.host();
    framework::state::ProviderContainer& container = detail.container();
    const notarisation::NotarisationRecord record = detail.record();
    // Sealed means that the capture assurance read from the record carries an envelope hash. Only
    // the sheet is told; the build gets the record itself.
    const bool sealed = notarisation::captureAssuranceFromRecord(record).envelopeSha256.has_value();
    const std::optional<bool> includeTelemetry = co_await CapsuleExportSheet::ask(host, localisation, sealed);
    // An answer of false is still an answer and exports without telemetry; only a missing one
    // cancels. The guard is asked again because the detail may have closed while the sheet was
    // open.
    if (!includeTelemetry || !guard.mounted()) {
        co_return;
    }
    detail.updateState([](BundleDetailState& state) { state.isExportingCapsule = true; });
    try {
        const auto service = container.read(pcapExportServiceProvider);
        const QByteArray bytes = co_await service->buildCapsuleBytes(record, *includeTelemetry);
        const bool saved = co_await saveCapsuleFile(*container.read(framework::fileSelectorProvider),
                                                    localisation.tr("pcap_export.title"), bytes,
                                                    pcapFileName(record.fileHash));
        if (saved && guard.mounted()) {
            showExportMessage(host, localisation.tr("pcap_export.saved"), true);
        }
    } catch (const std::exception& error) {
        // The snack bar's text carries no cause, so the error is printed here, ahead of the
        // mounted check, and is kept even when the detail has closed.
        shell::DiagnosticLogger::printToStdout(QStringLiteral("[PCAP] Export impossible : ") +
                                               QString::fromUtf8(error.what()));
        if (guard.mounted()) {
            showExportMessage(host, localisation.tr("pcap_export.error"), false);
        }
    }
    if (guard.mounted()) {
        detail.updateState([](BundleDetailState& state) { state.isExportingCapsule = false; });
    }
}

} // namespace quorvantis::proofs
