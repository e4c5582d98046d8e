#pragma once

#include "billing/screens/billing_layout_form.h"
#include "billing/screens/plan_offer.h"

#include <QFrame>

class QPushButton;

namespace quorvantis::billing {

class LineClampLabel;

// One offer of the billing page: a white rounded card (gold-edged when recommended) with its badge,
// title, subtitle, price and unit, description and a full-width button that runs the offer's action.
// The desktop card limits its lines and has a shadow; the mobile card puts the price beside the title.
// Its parts are named "billingDesktop"/"billingMobile" + the offer's id capitalised + the part.
class PlanCard : public QFrame {
    Q_OBJECT

public:
    PlanCard(const PlanOffer& offer, BillingLayoutForm form, QWidget* parent = nullptr);

    // The offer's texts again (a new interface language); its id and layout stay.
    void setOffer(const PlanOffer& offer);
    // The button is enabled only with an action and while no checkout or cancellation is on its way.
    void setCheckoutInProgress(bool inProgress);

    QPushButton* button() const { return m_button; }

private:
    QString partName(const char* part) const;
    void updateButton();

    BillingLayoutForm m_form;
    QString m_id;
    std::function<void()> m_action;
    bool m_checkoutInProgress = false;
    LineClampLabel* m_title;
    LineClampLabel* m_subtitle;
    LineClampLabel* m_price;
    LineClampLabel* m_unit;
    LineClampLabel* m_description;
    QPushButton* m_button;
};

} // namespace quorvantis::billing
