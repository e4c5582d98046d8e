/*
 * Builds the storage block once, with fixed captions and an empty figures label, and fills the
 * changing parts for each profile. The figures text and the gauge's share both come from
 * BillingFigures, so the two are updated together from one profile.
 */
#include "billing/screens/storage_usage.h"

#include "billing/screens/billing_figures.h"
#include "billing/screens/storage_bar.h"
#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::billing {

using framework::Palette;
using framework::TextStyles;

// The localisation object is kept by reference and read again in setProfile(), so it must outlive
// this widget. The widgets made here without a parent get one when their layout takes them in.
StorageUsage::StorageUsage(const framework::Localisation& texts, BillingLayoutForm form, QWidget* parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_form(form) {
    const bool desktop = form == BillingLayoutForm::desktop;
    setObjectName(billingName(form, "StorageBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* labels = new QHBoxLayout;
    labels->addWidget(framework::textLabel(billingName(form, "StorageLabel"),
                                           texts.tr(billingKey(form, "coffre_fort_cloud")),
                                           TextStyles::label(), Palette::sidebarMutedText),
                      1);
    m_figures = framework::textLabel(billingName(form, "Storage"), {}, TextStyles::label(), Palette::gold);
    // AlignTrailing follows the layout direction, so the figures stay at the far end from the
    // caption in right-to-left languages too.
    m_figures->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    labels->addWidget(m_figures, 1);
    column->addLayout(labels);
    m_bar = new StorageBar(billingName(form, "StorageBar"), desktop ? 8 : 6);
    column->addWidget(m_bar);
    if (desktop) {
        column->addWidget(framework::textLabel(
            billingName(form, "StorageNote"), texts.tr(billingKey(form, "utilise_pour_stocker_vos_fichiers")),
            TextStyles::caption(), Palette::sidebarMutedIcon));
    }
}

void StorageUsage::setProfile(const BillingProfile& profile) {
    m_figures->setText(BillingFigures::storageUsage(profile, m_texts, m_form));
    m_bar->setRatio(BillingFigures::usageRatio(profile));
}

} // namespace quorvantis::billing

#include "moc_storage_usage.cpp"
