/*
 * Builds a modal-style message in a single column: a painted check mark, a heading, a sentence
 * naming the signature algorithm, the transaction id and one button. Everything is set up in the
 * constructor from the record and the translations, and nothing is refreshed later. The button's
 * accept is the way out, because the class turns reject into a no-op.
 */
#include "proofs/detail/anchoring_success_dialog.h"

#include "localisation/localisation.h"
#include "theme/app_theme.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "vault/display/pqc_algorithm_label.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::proofs {

namespace {

using framework::Palette;

// A green disc with a white check.
QPixmap checkIcon() {
    constexpr int side = 52;
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::anchoredGreen);
    // The disc is inset by 2 on each side, so it spans 2 to 50 of the 52 units and its antialiased
    // edge is not cut off.
    painter.drawEllipse(QRectF(2, 2, side - 4, side - 4));
    painter.setPen(QPen(Palette::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Drawn in the same 52-unit space as the disc: the stroke runs from x 16 to 36, centred on 26.
    // Changing side means moving these points as well, since they do not scale with it.
    painter.drawPolyline(QPolygonF({QPointF(16, 27), QPointF(23, 34), QPointF(36, 19)}));
    return pixmap;
}

} // namespace

AnchoringSuccessDialog::AnchoringSuccessDialog(const framework::Localisation& localisation,
                                               const notarisation::NotarisationRecord& record,
                                               QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("anchoringSuccessDialog"));
    setAttribute(Qt::WA_StyledBackground);
    // The id selector must match the object name set above. It also keeps the background on the
    // dialog itself, where a bare rule would cascade to the child widgets.
    setStyleSheet(QStringLiteral("#anchoringSuccessDialog { background: %1; }")
                      .arg(framework::AppTheme::surface.name()));
    setMinimumWidth(380);
    setMaximumWidth(460);
    const QString title = localisation.tr("ui.notarisation_bundle_detail.ancrage_reussi");
    setWindowTitle(title);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 20);
    layout->setSpacing(12);
    // Created without a parent, like the widgets below; adding each one to the layout hands it to
    // the dialog, which then deletes it.
    auto* icon = new QLabel();
    icon->setObjectName(QStringLiteral("anchoringSuccessDialogIcon"));
    icon->setPixmap(checkIcon());
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto* heading = new framework::PlainLabel(title);
    heading->setObjectName(QStringLiteral("anchoringSuccessDialogTitle"));
    heading->setFont(framework::TextStyles::title());
    heading->setAlignment(Qt::AlignHCenter);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto* text = new framework::PlainLabel(
        localisation.tr("ui.notarisation_bundle_detail.votre_preuve_est_desormais_ancree",
                        {{QStringLiteral("PqcService"), vault::pqcAlgorithmLabel(record.pqcAlgorithm)}}));
    text->setObjectName(QStringLiteral("anchoringSuccessDialogText"));
    text->setFont(framework::TextStyles::body());
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    layout->addWidget(text);

    // A record without a transaction id puts an empty string in the placeholder, so the label
    // still appears.
    auto* txid = new framework::PlainLabel(
        localisation.tr("ui.notarisation_bundle_detail.id_transaction_arweave",
                        {{QStringLiteral("txid"), record.txid.value_or(QString())}}));
    txid->setObjectName(QStringLiteral("anchoringSuccessDialogTxid"));
    txid->setFont(framework::TextStyles::monospace());
    txid->setWordWrap(true);
    // Lets the user select the id with the mouse in order to copy it.
    txid->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txid->setStyleSheet(
        QStringLiteral("#anchoringSuccessDialogTxid { background: %1; color: %2; border-radius: 10px;"
                       " padding: 12px; }")
            .arg(Palette::anchoredBackground.name(), Palette::anchoredGreen.name()));
    layout->addWidget(txid);
    layout->addSpacing(6);

    auto* done = new framework::AppButton(QStringLiteral("anchoringSuccessDialogDone"),
                                          localisation.tr("ui.notarisation_bundle_detail.super"));
    // Makes Enter press this button.
    done->setDefault(true);
    // Accept closes the dialog without passing through reject, which does nothing here; Escape and
    // the window's close button both go through reject and so leave it open.
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(done);
}

} // namespace quorvantis::proofs

#include "moc_anchoring_success_dialog.cpp"
