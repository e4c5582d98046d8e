/*
 * Lays out a credit balance as a column, an overline label above a row with the amount and its
 * unit. The constructor builds it all with the amount still blank, and setCredits later replaces
 * only that text, formatted by BillingFigures.
 */
#include "billing/screens/balance_figure.h"

#include "billing/screens/billing_figures.h"
#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::billing {

using framework::Palette;
using framework::TextStyles;

BalanceFigure::BalanceFigure(const framework::Localisation& texts, BillingLayoutForm form, QWidget* parent)
    : QWidget(parent) {
    setObjectName(billingName(form, "BalanceBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(framework::textLabel(billingName(form, "BalanceLabel"),
                                           texts.tr(billingKey(form, "solde_actuel")).toUpper(),
                                           TextStyles::overline(), Palette::sidebarMutedIcon));
    QFont large = TextStyles::balanceFigure();
    // Only this local copy of the font changes; the desktop form keeps the size of the shared
    // style.
    if (form == BillingLayoutForm::mobile) {
        large.setPixelSize(34);
    }
    m_balance = framework::textLabel(billingName(form, "Balance"), {}, large, Palette::white);
    // Without wrapping, a long amount stays on one line beside its unit.
    m_balance->setWordWrap(false);
    auto* unit = framework::textLabel(billingName(form, "BalanceUnit"), QStringLiteral("QRV"),
                                      TextStyles::title(), Palette::gold);
    unit->setWordWrap(false);
    auto* figure = new QHBoxLayout;
    figure->setSpacing(8);
    figure->addWidget(m_balance, 0, Qt::AlignBottom);
    figure->addWidget(unit, 0, Qt::AlignBottom);
    // The stretch takes the spare width, so the amount and its unit stay next to each other.
    figure->addStretch(1);
    column->addLayout(figure);
}

void BalanceFigure::setCredits(double credits) {
    m_balance->setText(BillingFigures::balance(credits));
}

} // namespace quorvantis::billing

#include "moc_balance_figure.cpp"
