/*
 * Asks whether a proof should be deleted and reports the choice; the deletion itself is left to
 * the caller. ask puts a new panel into a centred sheet and suspends until it closes. The buttons
 * close the sheet with false or true, and closing it without a value becomes none, so only a
 * result that holds true is consent.
 */
#include "proofs/detail/delete_proof_dialog.h"

#include "localisation/localisation.h"
#include "proofs/detail/centred_sheet.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::proofs {

using framework::Palette;

// The widgets are created without a parent; the layout installed on this panel takes them in as
// its children, so they are destroyed with it.
DeleteProofDialog::DeleteProofDialog(const framework::Localisation& localisation, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("deleteProofDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    auto* title =
        new framework::PlainLabel(localisation.tr("ui.notarisation_bundle_detail.supprimer_la_preuve"));
    title->setObjectName(QStringLiteral("deleteProofDialogTitle"));
    title->setFont(framework::TextStyles::title());
    title->setWordWrap(true);
    column->addWidget(title);
    auto* text = new framework::PlainLabel(
        localisation.tr("ui.notarisation_bundle_detail.cette_action_est_irreversible_le"));
    text->setObjectName(QStringLiteral("deleteProofDialogText"));
    text->setFont(framework::TextStyles::body());
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    column->addWidget(text);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new framework::AppButton(QStringLiteral("deleteProofDialogCancel"),
                                            localisation.tr("ui.notarisation_bundle_detail.annuler"),
                                            framework::AppButton::Kind::text);
    // Closes with an explicit false rather than no value, which ask would report as a tap outside.
    connect(cancel, &QPushButton::clicked, this,
            [this] { framework::BottomSheet::closeEnclosing(*this, false); });
    buttons->addWidget(cancel);
    auto* remove = new framework::AppButton(QStringLiteral("deleteProofDialogAccept"),
                                            localisation.tr("ui.notarisation_bundle_detail.supprimer"));
    // The red fill sets the irreversible choice apart from Cancel, which is a plain text button.
    remove->setStyleSheet(QStringLiteral("quorvantis--framework--AppButton { background: %1; color: %2; }")
                              .arg(Palette::draftRed.name(), Palette::white.name()));
    connect(remove, &QPushButton::clicked, this,
            [this] { framework::BottomSheet::closeEnclosing(*this, true); });
    buttons->addWidget(remove);
    column->addLayout(buttons);
}

QCoro::Task<std::optional<bool>> DeleteProofDialog::ask(QWidget& host,
                                                        const framework::Localisation& localisation) {
    const QVariant answer = co_await showCentredSheet(host, new DeleteProofDialog(localisation), 420, true,
                                                      Palette::paper.name());
    // An invalid QVariant would also convert to false, so the tap outside has to be sorted out
    // before toBool.
    if (!answer.isValid()) {
        co_return std::nullopt;
    }
    co_return answer.toBool();
}

} // namespace quorvantis::proofs

#include "moc_delete_proof_dialog.cpp"
