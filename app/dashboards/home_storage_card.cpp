/*
 * Shows the credit balance and the cloud storage in one column, split by a thin divider. The
 * constructor builds the widgets with empty figures, and showFigures fills them in, as often as
 * the figures change, without rebuilding anything. The line captions are translated once at
 * construction, while the storage text is translated at each showFigures call through the
 * localisation kept by reference, which must therefore outlive the card. A click on the buy button
 * is only passed on as buyRequested; the owner decides what follows.
 */
#include "dashboards/home_storage_card.h"

#include "dashboards/home_bar.h"
#include "format/decimal_text.h"
#include "localisation/localisation.h"
#include "shell/sidebar/billing_enabled.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace quorvantis::dashboards {

namespace {

// Starts a row with an icon and a caption. The caption takes the stretch, so whatever the caller
// appends afterwards sits at the trailing end. The row has no parent yet: its widgets get theirs
// once the row is added to the card's column.
QHBoxLayout* line(const QString& objectName, const QString& symbol, const QString& text) {
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    auto* icon = new framework::PlainLabel(symbol);
    icon->setObjectName(objectName + QStringLiteral("Icon"));
    row->addWidget(icon);
    auto* label = framework::textLabel(objectName + QStringLiteral("Label"), text,
                                       framework::TextStyles::label(), framework::Palette::ink);
    row->addWidget(label, 1);
    return row;
}

} // namespace

HomeStorageCard::HomeStorageCard(const framework::Localisation& localisation, QWidget* parent)
    : Card(QStringLiteral("homeStorageCard"), parent)
    , m_localisation(localisation)
    , m_credits(framework::textLabel(QStringLiteral("homeStorageCredits"), QString(),
                                     framework::TextStyles::label(), framework::Palette::ink))
    , m_storage(framework::textLabel(QStringLiteral("homeStorageUsed"), QString(),
                                     framework::TextStyles::label(), framework::Palette::gold.darker(130)))
    , m_ratio(homeRatioBar(QStringLiteral("homeStorageRatio"), framework::Palette::gold,
                           framework::Palette::lightBorder)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    QHBoxLayout* credits = line(QStringLiteral("homeStorageCreditsLine"), QStringLiteral("🪙"),
                                localisation.tr("ui.home_mobile_layout.credits_qrv"));
    // Without wrapping, the balance stays on one line beside the stretching caption.
    m_credits->setWordWrap(false);
    credits->addWidget(m_credits);
    // With billing disabled no button is made and m_buy keeps its null default, so users of
    // buyButton() must check it.
    if (shell::billingEnabled) {
        m_buy = new QPushButton(localisation.tr("ui.home_mobile_layout.acheter"));
        m_buy->setObjectName(QStringLiteral("homeStorageBuyButton"));
        m_buy->setCursor(Qt::PointingHandCursor);
        m_buy->setFont(framework::TextStyles::caption());
        m_buy->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                            " border-radius: 8px; padding: 4px 12px; }")
                                 .arg(framework::Palette::ink.name(), framework::Palette::white.name()));
        connect(m_buy, &QPushButton::clicked, this, &HomeStorageCard::buyRequested);
        credits->addWidget(m_buy);
    }
    column->addLayout(credits);
    auto* divider = new QWidget();
    divider->setObjectName(QStringLiteral("homeStorageDivider"));
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(framework::Palette::lightBorder.name()));
    column->addWidget(divider);
    QHBoxLayout* cloud = line(QStringLiteral("homeStorageCloudLine"), QStringLiteral("☁️"),
                              localisation.tr("ui.home_mobile_layout.coffre_fort_cloud"));
    m_storage->setWordWrap(false);
    cloud->addWidget(m_storage);
    column->addLayout(cloud);
    column->addWidget(m_ratio);
}

void HomeStorageCard::showFigures(const HomeFigures& figures) {
    m_credits->setText(framework::DecimalText::shortest(figures.credits) + QStringLiteral(" QRV"));
    m_storage->setText(
        m_localisation.tr("ui.home_mobile_layout.mo", {{QStringLiteral("usedMb"), figures.usedText},
                                                       {QStringLiteral("limitStr"), figures.limitText}}));
    // Scales the ratio to the bar's whole steps and rounds to the nearest: 0.5 gives half of
    // kRatioSteps, where a plain cast would drop any fraction. The result must lie within the
    // bar's range, because QProgressBar ignores a value outside it and would keep the former fill.
    m_ratio->setValue(static_cast<int>(std::lround(figures.ratio * kRatioSteps)));
}

} // namespace quorvantis::dashboards

#include "moc_home_storage_card.cpp"
