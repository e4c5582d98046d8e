#include "proofs/exports/proof_export_actions.h"

#include "localisation/localisation.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "proofs/exports/download_proof_package.h"
#include "proofs/exports/export_proof_capsule.h"
#include "proofs/exports/timestamp_panel.h"
#include "tasks/start_detached.h"
#include "widgets/app_button.h"

#include <functional>

namespace quorvantis::proofs {

namespace {

// A full-width action of the proof tab that its busy flag disables (and may relabel) while it runs.
QWidget* actionButton(NotarisationBundleDetail& detail, const QString& objectName,
                      std::function<QString(bool busy)> label,
                      std::function<bool(const BundleDetailState&)> busy,
                      std::function<QCoro::Task<>(NotarisationBundleDetail&)> action) {
    auto* button = new framework::AppButton(objectName, label(false), framework::AppButton::Kind::outlined);
    button->setMinimumHeight(44);
    const auto follow = [button, &detail, label, busy] {
        const bool running = busy(detail.state());
        button->setEnabled(!running);
        button->setText(label(running));
    };
    follow();
    QObject::connect(&detail, &NotarisationBundleDetail::stateChanged, button, follow);
    QObject::connect(button, &QPushButton::clicked, button,
                     [&detail, action] { framework::startDetached(action(detail)); });
    return button;
}

QWidget* capsuleButton(NotarisationBundleDetail& detail) {
    const framework::Localisation& localisation = detail.localisation();
    return actionButton(
        detail, QStringLiteral("bundleDetailCapsuleButton"),
        [&localisation](bool) { return localisation.tr("pcap_export.button"); },
        [](const BundleDetailState& state) { return state.isExportingCapsule; }, exportProofCapsule);
}

QWidget* packageButton(NotarisationBundleDetail& detail) {
    const framework::Localisation& localisation = detail.localisation();
    return actionButton(
        detail, QStringLiteral("bundleDetailPackageButton"),
        [&localisation](bool busy) {
            return localisation.tr(busy ? "ui.notarisation_bundle_detail.telechargement_en_cours"
                                        : "ui.notarisation_bundle_detail.telecharger_l_archive_chiffree");
        },
        [](const BundleDetailState& state) { return state.isDownloadingPackage; }, downloadProofPackage);
}

} // namespace

void addProofExports(BundleDetailExtensions& extensions) {
    extensions.timestampPanel = [](NotarisationBundleDetail& detail) -> QWidget* {
        return new TimestampPanel(detail);
    };
    extensions.anchoredProofActions.push_back(capsuleButton);
    extensions.anchoredProofActions.push_back(packageButton);
}

} // namespace quorvantis::proofs
