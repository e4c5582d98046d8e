/*
 * Builds one history row from a consumption: a title over the detail text, with the cost at the
 * trailing end. The texts are computed once in the constructor by the two static functions, which
 * need no row and can be called alone.
 */
#include "dashboards/recent_deposit_row.h"

#include "format/decimal_text.h"
#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/elided_label.h"
#include "widgets/text_label.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

RecentDepositRow::RecentDepositRow(const billing::CreditConsumption& consumption,
                                   const framework::Localisation& localisation, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("recentDepositRow"));
    // A QWidget subclass paints a style sheet background only with this attribute set. The
    // #recentDepositRow selector limits the rule to the row, so the labels inside do not get the
    // background too.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#recentDepositRow { background: %1; border-radius: 10px; }")
                      .arg(framework::Palette::paper.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = new framework::ElidedLabel(consumption.title);
    title->setObjectName(QStringLiteral("recentDepositTitle"));
    QFont bold = framework::TextStyles::body();
    bold.setBold(true);
    title->setFont(bold);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(framework::Palette::ink.name()));
    texts->addWidget(title);
    texts->addWidget(framework::textLabel(QStringLiteral("recentDepositDetail"),
                                          detailText(consumption, localisation),
                                          framework::TextStyles::caption(), framework::Palette::mutedText));
    row->addLayout(texts, 1);
    auto* cost = framework::textLabel(QStringLiteral("recentDepositCost"), costText(consumption.cost),
                                      framework::TextStyles::label(), framework::Palette::ink);
    cost->setWordWrap(false);
    row->addWidget(cost, 0, Qt::AlignVCenter);
}

// Reads the timestamp as milliseconds since the epoch: with local time at UTC, 0 and "fullArchive"
// give "01/01/1970 00:00 • Preuve & Fichier". The match is exact and case-sensitive; any other
// type, an empty one included, gets the translated proof-only text.
QString RecentDepositRow::detailText(const billing::CreditConsumption& consumption,
                                     const framework::Localisation& localisation) {
    const QString date = QDateTime::fromMSecsSinceEpoch(consumption.timestamp)
                             .toLocalTime()
                             .toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // The full-archive kind is the product's own term, in every language.
    const QString kind = consumption.anchoringType == QLatin1String("fullArchive")
                             ? QStringLiteral("Preuve & Fichier")
                             : localisation.tr("ui.home_desktop_layout.preuve_seule");
    return date + QStringLiteral(" • ") + kind;
}

// The minus sign is put in front whatever the value, so the cost is expected as a positive amount:
// 2.5 reads "-2.5 QRV".
QString RecentDepositRow::costText(double cost) {
    return QStringLiteral("-") + framework::DecimalText::fixed(cost, 1) + QStringLiteral(" QRV");
}

} // namespace quorvantis::dashboards

#include "moc_recent_deposit_row.cpp"
