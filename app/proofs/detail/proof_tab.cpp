/*
 * Builds the tab's column of cards and copyable rows from one proof record in the constructor and
 * leaves the changing texts and button states to render(). Whether the record is a draft decides
 * the shape: a draft gets a countdown and the anchoring block, any other record gets the action
 * widgets supplied by the extensions. The widget pointers stay null for parts that were not built,
 * and render() relies on that to know what it may touch. Countdown and balance start empty, so
 * render() has to run once after construction before they show anything. Clicks and copy requests
 * go back to the NotarisationBundleDetail, whose tasks are started detached.
 */
#include "proofs/detail/proof_tab.h"

#include "localisation/localisation.h"
#include "notarisation/models/capture_assurance.h"
#include "notarisation/widgets/capture_assurance_card.h"
#include "proofs/detail/bundle_detail_extensions.h"
#include "proofs/detail/copyable_field_row.h"
#include "proofs/detail/detail_anchoring_cost.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "proofs/detail/timestamp_catch_up_banner.h"
#include "shell/backend/backend_providers.h"
#include "shell/sidebar/billing_enabled.h"
#include "shell/sidebar/navigate_to_destination.h"
#include "state/provider_container.h"
#include "tasks/start_detached.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "vault/display/pqc_algorithm_label.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvantis::proofs {

namespace {

using framework::Palette;

// Puts its own slash between the two parts, so the origin is expected without one at its end:
// origin "g" and id "ab12" give "g/ab12".
QString gatewayPage(const QString& gatewayOrigin, const QString& txid) {
    return gatewayOrigin + QLatin1Char('/') + txid;
}

// Makes a label without a parent; the layout it is added to hands it to the widget that owns the
// layout. Wrapping is on by default, so a caller that needs a single line has to switch it off
// afterwards.
framework::PlainLabel* text(const QString& objectName, const QString& value, const QFont& font,
                            const QColor& colour) {
    auto* label = new framework::PlainLabel(value);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

// A shield, with a check for an anchored proof and an exclamation mark for a draft.
QPixmap statusIcon(const QColor& colour, bool anchored) {
    // The coordinates below are written out for a square of 24 units, so changing this number
    // alone would crop or pad the drawing, not scale it.
    constexpr int side = 24;
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath shield;
    // Runs from the top middle over the right shoulder to the tip at (12, 21.5) and back up the
    // left side. The left half mirrors the right around x = 12 (20 becomes 4, 17 becomes 7), and
    // closing the path draws the left shoulder.
    shield.moveTo(12, 2.5);
    shield.lineTo(20, 5.5);
    shield.cubicTo(20, 13, 17, 18.5, 12, 21.5);
    shield.cubicTo(7, 18.5, 4, 13, 4, 5.5);
    shield.closeSubpath();
    painter.drawPath(shield);
    if (anchored) {
        painter.drawPolyline(QPolygonF({QPointF(8.5, 12), QPointF(11, 14.5), QPointF(15.5, 9.5)}));
    } else {
        painter.drawLine(QPointF(12, 7.5), QPointF(12, 12.5));
        // A point drawn with the round 1.8 wide pen comes out as a small disc, the dot of the
        // exclamation mark.
        painter.drawPoint(QPointF(12, 15.8));
    }
    return pixmap;
}

} // namespace

// The tab keeps a reference to detail and uses it in render() and in its click handlers, so detail
// must outlive it. The extensions are used only while building and are not stored.
ProofTab::ProofTab(NotarisationBundleDetail& detail, const BundleDetailExtensions& extensions,
                   QWidget* parent)
    : QWidget(parent)
    , m_detail(detail) {
    setObjectName(QStringLiteral("bundleDetailProofTab"));
    const framework::Localisation& localisation = detail.localisation();
    const notarisation::NotarisationRecord& record = detail.record();
    // Taken once: the links below are built from this copy and do not follow a later change of the
    // gateway origin.
    const QString gatewayOrigin = detail.container().read(shell::ledgerGatewayOriginProvider);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 4, 2, 8);
    column->setSpacing(10);
    column->addWidget(statusCard());

    // The hash gets no link, hence the empty last argument. The row only signals that a copy was
    // asked for; the copying itself is the detail's task.
    auto* fingerprint = new CopyableFieldRow(
        localisation, QStringLiteral("bundleDetailFileHash"),
        localisation.tr("ui.notarisation_bundle_detail.empreinte_de_controle_unique_sha"), record.fileHash,
        std::nullopt);
    connect(fingerprint, &CopyableFieldRow::copyRequested, this,
            [this] { framework::startDetached(m_detail.copyFileHash()); });
    column->addWidget(fingerprint);

    // A record without a transaction id still gets its row, with an empty value. The link is then
    // left out, because gatewayPage() would otherwise return the bare origin followed by a slash.
    const QString txid = record.txid.value_or(QString());
    auto* transaction = new CopyableFieldRow(
        localisation, QStringLiteral("bundleDetailTxid"),
        localisation.tr("ui.notarisation_bundle_detail.id_transaction_de_l_ancrage"), txid,
        txid.isEmpty() ? std::nullopt : std::optional<QString>(gatewayPage(gatewayOrigin, txid)));
    connect(transaction, &CopyableFieldRow::copyRequested, this,
            [this] { framework::startDetached(m_detail.copyTxid()); });
    column->addWidget(transaction);

    auto* assurance = new notarisation::CaptureAssuranceCard(
        localisation, notarisation::captureAssuranceFromRecord(record));
    column->addWidget(assurance);

    // The panel is optional: without a factory in the extensions it is left out even for a
    // timestamp with status "ok".
    if (record.timestampStatus == QStringLiteral("ok") && extensions.timestampPanel) {
        column->addWidget(extensions.timestampPanel(detail));
    }
    // This check and its two neighbours are independent of each other. Nothing here keeps the
    // panel, the banner and the addendum from appearing together; that depends on the record
    // alone.
    if (record.needsTimestampCatchUp()) {
        column->addWidget(new TimestampCatchUpBanner(localisation));
    }
    // Unlike the transaction row, these two widgets exist only when the record holds an addendum
    // id, so the optional can be dereferenced inside the block.
    if (record.timestampAddendumTxid) {
        column->addWidget(text(QStringLiteral("bundleDetailAddendumDone"),
                               localisation.tr("timestamp_catch_up.done"), framework::TextStyles::caption(),
                               Palette::mutedText));
        auto* addendum = new CopyableFieldRow(localisation, QStringLiteral("bundleDetailAddendum"),
                                              localisation.tr("timestamp_catch_up.addendum_label"),
                                              *record.timestampAddendumTxid,
                                              gatewayPage(gatewayOrigin, *record.timestampAddendumTxid));
        connect(addendum, &CopyableFieldRow::copyRequested, this,
                [this] { framework::startDetached(m_detail.copyAddendumTxid()); });
        column->addWidget(addendum);
    }

    // The translated label has a placeholder named PqcService, which is filled with the display
    // name of the record's own algorithm.
    auto* signature = new CopyableFieldRow(
        localisation, QStringLiteral("bundleDetailSignature"),
        localisation.tr("ui.notarisation_bundle_detail.signature_post_quantique",
                        {{QStringLiteral("PqcService"), vault::pqcAlgorithmLabel(record.pqcAlgorithm)}}),
        record.signature, std::nullopt);
    connect(signature, &CopyableFieldRow::copyRequested, this,
            [this] { framework::startDetached(m_detail.copySignature()); });
    column->addWidget(signature);

    // Only the draft branch creates the balance, recharge and anchor widgets. The extension
    // actions appear in the order in which they are listed.
    if (record.isDraft()) {
        column->addWidget(anchoringBlock());
    } else {
        for (const BundleDetailExtensions::Factory& action : extensions.anchoredProofActions) {
            column->addWidget(action(detail));
        }
    }
    // Takes up the spare height, so the rows stay together at the top of a tall tab.
    column->addStretch(1);
}

// Picks colours, icon and texts from the single draft flag, so they cannot disagree. As a side
// effect it sets m_countdown, for a draft only. The card is returned without a parent and the
// caller has to put it into a layout.
QWidget* ProofTab::statusCard() {
    const framework::Localisation& localisation = m_detail.localisation();
    const bool draft = m_detail.record().isDraft();
    const QColor accent = draft ? Palette::draftRed : Palette::anchoredGreen;
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("bundleDetailStatus"));
    card->setProperty("draft", draft);
    // The rule selects by object name, which keeps the border and background off the labels inside
    // the card. Renaming the card means changing the selector too.
    card->setStyleSheet(
        QStringLiteral("#bundleDetailStatus { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg((draft ? Palette::draftBackground : Palette::anchoredBackground).name(),
                 (draft ? Palette::draftBorder : Palette::anchoredBorder).name()));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* icon = new QLabel();
    icon->setObjectName(QStringLiteral("bundleDetailStatusIcon"));
    icon->setPixmap(statusIcon(accent, !draft));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    QFont bold = framework::TextStyles::label();
    bold.setBold(true);
    column->addWidget(
        text(QStringLiteral("bundleDetailStatusTitle"),
             localisation.tr(draft ? "ui.notarisation_bundle_detail.statut_brouillon_local"
                                   : "ui.notarisation_bundle_detail.statut_ancrage_certifie_blockchain"),
             bold, accent));
    column->addWidget(
        text(QStringLiteral("bundleDetailStatusText"),
             localisation.tr(draft ? "ui.notarisation_bundle_detail.attention_cette_preuve_est_stockee"
                                   : "ui.notarisation_bundle_detail.preuve_ancree_de_facon_permanente"),
             framework::TextStyles::caption(), Palette::ink));
    if (draft) {
        QFont countdown = framework::TextStyles::caption();
        countdown.setPixelSize(11);
        countdown.setBold(true);
        m_countdown = text(QStringLiteral("bundleDetailCountdown"), QString(), countdown, Palette::draftRed);
        column->addWidget(m_countdown);
    }
    row->addLayout(column, 1);
    return card;
}

// Sets m_balance, m_recharge, m_anchor and m_anchoring together, which lets render() test one of
// them for all four. It is meant for drafts and returns a block that the caller has to add to a
// layout.
QWidget* ProofTab::anchoringBlock() {
    const framework::Localisation& localisation = m_detail.localisation();
    auto* block = new QWidget();
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("bundleDetailCostCard"));
    card->setStyleSheet(
        QStringLiteral("#bundleDetailCostCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(Palette::white.name(), Palette::lightBorder.name()));
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(12, 10, 12, 10);
    inside->setSpacing(6);
    auto* costRow = new QHBoxLayout();
    costRow->addWidget(text(QStringLiteral("bundleDetailCostLabel"),
                            localisation.tr("ui.notarisation_bundle_detail.cout_d_ancrage_blockchain"),
                            framework::TextStyles::label(), Palette::ink),
                       1);
    QFont figure = framework::TextStyles::title();
    figure.setBold(true);
    // The price follows from the file size alone and is shown with two decimals, so a cost of 1.5
    // reads "1.50 QRV". render() calls the same function for its check, which keeps the displayed
    // price and the condition for anchoring in step.
    auto* cost = text(QStringLiteral("bundleDetailCost"),
                      QString::number(detailAnchoringCost(m_detail.record().fileSize), 'f', 2) +
                          QStringLiteral(" QRV"),
                      figure, Palette::gold);
    // Switches off the wrapping that text() turned on, so the number and its unit stay on one
    // line.
    cost->setWordWrap(false);
    costRow->addWidget(cost, 0, Qt::AlignVCenter);
    inside->addLayout(costRow);
    auto* balanceRow = new QHBoxLayout();
    balanceRow->setSpacing(6);
    m_balance = text(QStringLiteral("bundleDetailBalance"), QString(), framework::TextStyles::caption(),
                     Palette::mutedText);
    balanceRow->addWidget(m_balance, 1);
    m_recharge = new framework::AppButton(QStringLiteral("bundleDetailRecharge"),
                                          localisation.tr("ui.notarisation_bundle_detail.recharger"),
                                          framework::AppButton::Kind::text);
    // Qt style sheets write the :: of a namespaced class as two dashes; with colons the selector
    // would not match the button.
    m_recharge->setStyleSheet(
        QStringLiteral("quorvantis--framework--AppButton { color: %1; padding: 2px 8px; }")
            .arg(Palette::gold.name()));
    m_recharge->setCursor(Qt::PointingHandCursor);
    connect(m_recharge, &QPushButton::clicked, this, [this] { shell::openBilling(m_detail); });
    balanceRow->addWidget(m_recharge, 0, Qt::AlignVCenter);
    inside->addLayout(balanceRow);
    column->addWidget(card);

    m_anchor = new framework::AppButton(
        QStringLiteral("bundleDetailAnchor"),
        localisation.tr("ui.notarisation_bundle_detail.finaliser_l_ancrage_blockchain"));
    m_anchor->setCursor(Qt::PointingHandCursor);
    // The ring is a child of the button and sits in no layout, so it is placed by hand. With 18 px
    // of height at y = 9 it is centred vertically in a button 36 px high; a different button
    // height needs a different offset.
    m_anchoring = new framework::CircularProgressIndicator(18, m_anchor);
    m_anchoring->setObjectName(QStringLiteral("bundleDetailAnchorProgress"));
    // Lets mouse events through to the button, which would otherwise not react where the ring
    // covers it.
    m_anchoring->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_anchoring->move(14, 9);
    m_anchoring->hide();
    connect(m_anchor, &QPushButton::clicked, this,
            [this] { framework::startDetached(m_detail.anchorNow()); });
    column->addWidget(m_anchor);
    return block;
}

// May be called repeatedly, since it only updates existing widgets. Call it again when the
// balance, the countdown or the anchoring state changes; nothing in this class does so by itself.
void ProofTab::render(double balance) {
    if (m_countdown != nullptr) {
        m_countdown->setText(m_detail.draftCountdown());
    }
    // A null anchor button means that anchoringBlock() never ran, so the other widgets used below
    // would be null as well.
    if (m_anchor == nullptr) {
        return;
    }
    const framework::Localisation& localisation = m_detail.localisation();
    // Equality is enough: with a cost of 2.0, a balance of 2.0 allows anchoring and 1.99 does not.
    // The comparison uses the unrounded numbers; rounding to two decimals is for display only.
    const bool enough = balance >= detailAnchoringCost(m_detail.record().fileSize);
    const QString credits = QString::number(balance, 'f', 2);
    m_balance->setText(localisation.tr(enough ? "ui.notarisation_bundle_detail.votre_solde_qrv"
                                              : "ui.notarisation_bundle_detail.solde_insuffisant_dispo_qrv",
                                       {{QStringLiteral("userCredits"), credits}}));
    m_balance->setProperty("insufficient", !enough);
    m_balance->setStyleSheet(
        QStringLiteral("color: %1;").arg((enough ? Palette::mutedText : Palette::alertRed).name()));
    // A short balance alone does not bring up the recharge button; billing has to be enabled too.
    m_recharge->setVisible(!enough && shell::billingEnabled);
    const bool anchoring = m_detail.state().isAnchoring;
    m_anchor->setText(localisation.tr(anchoring
                                          ? "ui.notarisation_bundle_detail.ancrage_en_cours"
                                          : "ui.notarisation_bundle_detail.finaliser_l_ancrage_blockchain"));
    // Disabled while an anchoring runs, so that a second click cannot start another one.
    m_anchor->setEnabled(enough && !anchoring);
    m_anchoring->setVisible(anchoring);
}

} // namespace quorvantis::proofs

#include "moc_proof_tab.cpp"
