#pragma once

#include "billing/screens/billing_actions.h"
#include "billing/screens/billing_layout_form.h"

#include <QWidget>
#include <vector>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::billing {

class PlanCard;

// The three offers of a billing layout under their section title: in one row of equal cards 20 px apart
// on the desktop, stacked 12 px apart on the mobile layout.
class BillingOffers : public QWidget {
    Q_OBJECT

public:
    BillingOffers(const framework::Localisation& texts, BillingLayoutForm form, BillingActions actions,
                  QWidget* parent = nullptr);

    // Writes the offers again in the interface language of now (the prices follow a change of language).
    void refresh();
    void setCheckoutInProgress(bool inProgress);

    const std::vector<PlanCard*>& cards() const { return m_cards; }

private:
    const framework::Localisation& m_texts;
    BillingLayoutForm m_form;
    BillingActions m_actions;
    std::vector<PlanCard*> m_cards;
};

} // namespace quorvantis::billing
