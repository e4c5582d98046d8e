/*
 * Builds two stock rows of a home, its header and its status card, and returns each as a ready
 * widget. No parent is given to either, so the caller must place the result in a layout or own it.
 * The widgets passed in become children of the result and are destroyed with it. Labels made here
 * derive their object names from the given one, so "homeX" yields "homeXTitle".
 */
#include "dashboards/home_sections.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/card.h"
#include "widgets/icon_badge.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {
constexpr int kShieldDiameter = 44;
} // namespace

QWidget* homeHeader(const QString& objectName, const QString& title, QLabel* secondLine, QWidget* action) {
    auto* bar = new QWidget();
    bar->setObjectName(objectName);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    texts->addWidget(framework::textLabel(objectName + QStringLiteral("Title"), title,
                                          framework::TextStyles::title(), framework::Palette::ink));
    texts->addWidget(secondLine);
    // The stretch of 1 hands the spare width to the texts, which keeps the action at the trailing
    // end.
    row->addLayout(texts, 1);
    row->addWidget(action, 0, Qt::AlignVCenter);
    return bar;
}

QWidget* homeStatusCard(const QString& objectName, const QString& title, const QString& text,
                        QWidget* trailing) {
    using framework::Palette;
    auto* card = new framework::Card(objectName);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(14);
    row->addWidget(new framework::IconBadge(QStringLiteral("🛡️"), kShieldDiameter, Palette::paleAmber,
                                            Palette::gold),
                   0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    // The style is copied into a local font, so setting it bold changes this title alone.
    QFont bold = framework::TextStyles::body();
    bold.setBold(true);
    texts->addWidget(framework::textLabel(objectName + QStringLiteral("Title"), title, bold, Palette::ink));
    texts->addWidget(framework::textLabel(objectName + QStringLiteral("Text"), text,
                                          framework::TextStyles::caption(), Palette::mutedText));
    row->addLayout(texts, 1);
    row->addWidget(trailing, 0, Qt::AlignVCenter);
    return card;
}

} // namespace quorvantis::dashboards
