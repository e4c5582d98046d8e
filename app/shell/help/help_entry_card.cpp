/*
 * Lays out a tappable card as one row: the badge, then the title above the description, then a
 * chevron. The constructor does all the work, and adding the labels to the card's layouts makes
 * the card their parent, so they are deleted with it.
 */
#include "shell/help/help_entry_card.h"

#include "shell/help/help_icons.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::shell {

HelpEntryCard::HelpEntryCard(const QString& objectName, const QPixmap& badge, const QString& title,
                             const QString& description, QWidget* parent)
    : TappableCard(objectName, parent) {
    // Set on the card itself, so that assistive tools can name the entry without reading its child
    // labels.
    setAccessibleName(title);
    setAccessibleDescription(description);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);

    auto* icon = new QLabel();
    icon->setPixmap(badge);
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    texts->addWidget(framework::textLabel(objectName + QStringLiteral("Title"), title,
                                          framework::TextStyles::label(), framework::Palette::ink));
    texts->addWidget(framework::textLabel(objectName + QStringLiteral("Description"), description,
                                          framework::TextStyles::caption(), framework::Palette::mutedText));
    row->addLayout(texts, 1);

    auto* chevron = new QLabel();
    // In a right-to-left application the row is mirrored and the chevron stands at its left end,
    // so it has to point left.
    chevron->setPixmap(chevronPixmap(QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::LeftArrow
                                                                                           : Qt::RightArrow));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
}

} // namespace quorvantis::shell

#include "moc_help_entry_card.cpp"
