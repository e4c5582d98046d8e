/*
 * Builds the proof tab's export buttons and registers them with the detail. Each builder gives
 * actionButton a label function, a busy function and a coroutine; the first two run again at each
 * stateChanged, and a click starts the third. The busy flags live in the detail's state, so a
 * button changes only when its action updates that state. Both add functions append to one list,
 * so the order in which they are called is the order of the entries.
 */
#include "proofs/exports/proof_export_actions.h"

#include "localisation/localisation.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "proofs/exports/download_proof_package.h"
#include "proofs/exports/export_proof_capsule.h"
#include "proofs/exports/proof_certificate.h"
#include "proofs/exports/timestamp_panel.h"
#include "tasks/start_detached.h"
#include "widgets/app_button.h"

#include <QTimer>
#include <functional>

namespace quorvantis::proofs {

namespace {

// A full-width action of the proof tab, labelled after the detail's state and disabled while busy says so.
QWidget* actionButton(NotarisationBundleDetail& detail, const QString& objectName,
                      std::function<QString(const BundleDetailState&)> label,
                      std::function<bool(const BundleDetailState&)> busy,
                      std::function<QCoro::Task<>(NotarisationBundleDetail&)> action) {
    // The button is created without a parent, so whoever receives it has to place it in a layout
    // or widget that owns it.
    auto* button =
        new framework::AppButton(objectName, label(detail.state()), framework::AppButton::Kind::outlined);
    button->setMinimumHeight(44);
    // label and busy are copied because the closure outlives this call. detail is held by
    // reference and so has to live as long as the button can react.
    const auto follow = [button, &detail, label, busy] {
        button->setEnabled(!busy(detail.state()));
        button->setText(label(detail.state()));
    };
    follow();
    // With the button as context object, the connection ends when the button is destroyed, and
    // follow cannot run on a deleted widget.
    QObject::connect(&detail, &NotarisationBundleDetail::stateChanged, button, follow);
    QObject::connect(button, &QPushButton::clicked, button,
                     [&detail, action] { framework::startDetached(action(detail)); });
    return button;
}

QWidget* capsuleButton(NotarisationBundleDetail& detail) {
    const framework::Localisation& localisation = detail.localisation();
    return actionButton(
        detail, QStringLiteral("bundleDetailCapsuleButton"),
        [&localisation](const BundleDetailState&) { return localisation.tr("pcap_export.button"); },
        [](const BundleDetailState& state) { return state.isExportingCapsule; }, exportProofCapsule);
}

QWidget* packageButton(NotarisationBundleDetail& detail) {
    const framework::Localisation& localisation = detail.localisation();
    return actionButton(
        detail, QStringLiteral("bundleDetailPackageButton"),
        [&localisation](const BundleDetailState& state) {
            return localisation.tr(state.isDownloadingPackage
                                       ? "ui.notarisation_bundle_detail.telechargement_en_cours"
                                       : "ui.notarisation_bundle_detail.telecharger_l_archive_chiffree");
        },
        [](const BundleDetailState& state) { return state.isDownloadingPackage; }, downloadProofPackage);
}

// Checks the certificate cache once, when the detail is set up, so a known certificate reads "voir".
QWidget* certificateButton(NotarisationBundleDetail& detail) {
    const framework::Localisation& localisation = detail.localisation();
    QWidget* button = actionButton(
        detail, QStringLiteral("bundleDetailCertificateButton"),
        [&localisation](const BundleDetailState& state) {
            // Only the wording depends on the flag: both labels start generateProofCertificate,
            // which chooses between the cached certificate and a new run.
            return localisation.tr(state.certificateCached
                                       ? "ui.notarisation_bundle_detail.voir_le_certificat_pdf"
                                       : "ui.notarisation_bundle_detail.generer_certificat_pdf");
        },
        [](const BundleDetailState&) { return false; }, generateProofCertificate);
    // After the detail's set-up: its state changes only once it is built.
    QTimer::singleShot(0, button, [&detail] { framework::startDetached(checkPdfCache(detail)); });
    return button;
}

} // namespace

void addProofCertificate(BundleDetailExtensions& extensions) {
    // This appends, so it has to be called before addProofExports for the certificate to come
    // first.
    extensions.anchoredProofActions.push_back(certificateButton);
}

void addProofExports(BundleDetailExtensions& extensions) {
    // The panel is a single slot, assigned rather than appended: a later assignment replaces this
    // one.
    extensions.timestampPanel = [](NotarisationBundleDetail& detail) -> QWidget* {
        return new TimestampPanel(detail);
    };
    extensions.anchoredProofActions.push_back(capsuleButton);
    extensions.anchoredProofActions.push_back(packageButton);
}

} // namespace quorvantis::proofs
