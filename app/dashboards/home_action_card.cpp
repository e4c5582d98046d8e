/*
 * Lays out the whole card in its constructor and keeps no pointer to the parts: nothing here
 * changes a text or the tone afterwards. The tone is read once into a flag, which then picks the
 * icon's size and the colours of icon, badge and arrow. The named children take the card's object
 * name plus a suffix, so their names stay distinct as long as the cards' do.
 */
#include "dashboards/home_action_card.h"

#include "localisation/forward_arrow.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/icon_badge.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {
constexpr int kIconDiameter = 48;
constexpr int kMainIconDiameter = 60;
} // namespace

HomeActionCard::HomeActionCard(const QString& objectName, const QString& symbol, const QString& title,
                               const QString& badge, const QString& text, Qt::LayoutDirection direction,
                               Tone tone, QWidget* parent)
    : TappableCard(objectName, parent) {
    using framework::Palette;
    setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 16, 18, 16);
    row->setSpacing(14);
    const bool gold = tone == Tone::gold;
    auto* icon = new framework::IconBadge(symbol, gold ? kMainIconDiameter : kIconDiameter,
                                          gold ? Palette::gold : Palette::ink, Palette::white);
    icon->setObjectName(objectName + QStringLiteral("Icon"));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    auto* heading = new QHBoxLayout();
    heading->setSpacing(8);
    QFont bold = framework::TextStyles::body();
    bold.setBold(true);
    auto* titleLabel = framework::textLabel(objectName + QStringLiteral("Title"), title, bold, Palette::ink);
    titleLabel->setWordWrap(false);
    heading->addWidget(titleLabel);
    auto* badgeLabel =
        framework::textLabel(objectName + QStringLiteral("Badge"), badge, framework::TextStyles::caption(),
                             gold ? Palette::mutedText : Palette::gold.darker(130));
    badgeLabel->setWordWrap(false);
    QColor tint = gold ? Palette::lightBorder : Palette::gold;
    tint.setAlphaF(0.16f);
    // setStyleSheet() replaces the whole sheet, so the badge's look is appended to keep whatever
    // textLabel() set.
    badgeLabel->setStyleSheet(badgeLabel->styleSheet() +
                              QStringLiteral(" background: %1; border-radius: 8px; padding: 1px 8px;")
                                  .arg(tint.name(QColor::HexArgb)));
    heading->addWidget(badgeLabel);
    // Takes the rest of the line, so the badge stays right after the title.
    heading->addStretch();
    texts->addLayout(heading);
    texts->addWidget(framework::textLabel(objectName + QStringLiteral("Text"), text,
                                          framework::TextStyles::caption(), Palette::mutedText));
    // The only stretching part of the row: icon and arrow keep their own width, and the arrow ends
    // up at the far edge.
    row->addLayout(texts, 1);
    // direction serves only to choose the arrow; the mirroring of the row follows the widget's own
    // layout direction.
    auto* arrow =
        framework::textLabel(objectName + QStringLiteral("Arrow"), framework::forwardArrow(direction),
                             framework::TextStyles::body(), gold ? Palette::gold : Palette::mutedText);
    arrow->setWordWrap(false);
    row->addWidget(arrow, 0, Qt::AlignVCenter);
}

} // namespace quorvantis::dashboards

#include "moc_home_action_card.cpp"
