/*
 * Lays out one stored capture as a tappable row: a status badge, the title with its status chip, a
 * line of details and an arrow. The constructor does all the work, deciding the status once and
 * letting it drive the badge, the colour and the chip text together. Child names extend the card's
 * own name, which ends in the index, so cards with different indexes keep distinct names.
 */
#include "web_capture/hub/web_constat_hub_card.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "web_capture/hub/detail_blocks.h"
#include "web_capture/hub/web_constat_display_texts.h"
#include "widgets/elided_label.h"
#include "widgets/icon_badge.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

using framework::Palette;

constexpr int kIconDiameter = 44;
constexpr qsizetype kTxidShown = 12;

framework::PlainLabel* metaText(const QString& objectName, const QString& text, const QFont& font) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    label->setFont(font);
    // The explicit "border: none" overrides any border rule that would reach the label from a
    // parent's style sheet.
    label->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(Palette::mutedText.name()));
    return label;
}

} // namespace

WebConstatHubCard::WebConstatHubCard(const framework::Localisation& localisation, const WebConstat& constat,
                                     int index, QWidget* parent)
    : TappableCard(QStringLiteral("webConstatHubCard%1").arg(index), parent) {
    // Relies on the base constructor having set the name passed to it; index 3 then leads to names
    // such as "webConstatHubCard3Title".
    const QString name = objectName();
    // Every status other than anchored is presented as a draft.
    const bool anchored = constat.status == WebConstatStatus::anchored;
    const QColor tone = anchored ? Palette::successGreen : Palette::warningAmber;
    // Gives assistive tools the whole title, even when the visible label is cut.
    setAccessibleName(constat.title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    auto* icon = new framework::IconBadge(anchored ? QStringLiteral("✓") : QStringLiteral("✎"), kIconDiameter,
                                          Palette::tint(tone, 0.14f), tone);
    icon->setObjectName(name + (anchored ? QStringLiteral("AnchoredIcon") : QStringLiteral("DraftIcon")));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(6);
    auto* titleLine = new QHBoxLayout();
    titleLine->setSpacing(10);
    auto* title = new framework::ElidedLabel(constat.title);
    title->setObjectName(name + QStringLiteral("Title"));
    QFont bold = framework::TextStyles::body();
    bold.setBold(true);
    title->setFont(bold);
    title->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(Palette::ink.name()));
    titleLine->addWidget(title, 1);
    titleLine->addWidget(
        chip(name + QStringLiteral("Status"),
             localisation.tr(anchored ? "web_constat.hub.status_anchored" : "web_constat.hub.status_draft"),
             tone));
    texts->addLayout(titleLine);

    auto* meta = new QHBoxLayout();
    meta->setSpacing(6);
    const QFont caption = framework::TextStyles::caption();
    meta->addWidget(metaText(name + QStringLiteral("Date"),
                             QStringLiteral("⏱ ") + hubDateText(constat.timestamp), caption));
    // Comes on top of the line's spacing of 6, so groups stand 16 apart while the link icon and
    // its txid stay 6 apart.
    meta->addSpacing(10);
    meta->addWidget(metaText(name + QStringLiteral("Count"),
                             localisation.trPositional("web_constat.hub.captures_count",
                                                       {QString::number(constat.captures.size())}),
                             caption));
    // Both tests are needed: a record may have no txid or an empty one, and neither should leave a
    // lone link icon.
    if (constat.txid && !constat.txid->isEmpty()) {
        meta->addSpacing(10);
        meta->addWidget(metaText(name + QStringLiteral("LinkIcon"), QStringLiteral("⛓"), caption));
        meta->addWidget(metaText(name + QStringLiteral("Txid"),
                                 constat.txid->left(kTxidShown) + QStringLiteral("..."),
                                 framework::TextStyles::monospace()));
    }
    meta->addStretch();
    texts->addLayout(meta);
    // The stretch hands the free width to the texts, keeping the badge and the arrow at the two
    // edges.
    row->addLayout(texts, 1);
    auto* arrow =
        metaText(name + QStringLiteral("Arrow"), QStringLiteral("›"), framework::TextStyles::title());
    row->addWidget(arrow, 0, Qt::AlignVCenter);
}

} // namespace quorvantis::web_capture

#include "moc_web_constat_hub_card.cpp"
