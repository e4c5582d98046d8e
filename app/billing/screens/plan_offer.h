#pragma once

#include "billing/screens/billing_actions.h"
#include "billing/screens/billing_layout_form.h"

#include <QString>
#include <functional>
#include <vector>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::billing {

// What one offer card shows and does; the same for every user, whatever plan or balance they have.
struct PlanOffer {
    QString id;
    QString title;
    QString subtitle;
    QString price;
    QString unit;
    QString description;
    bool recommended = false;
    // The recommended card's badge.
    QString badge;
    QString buttonLabel;
    // None leaves the button disabled.
    std::function<void()> action;

    // The three offers in the order shown (tarsil, velmora, dax), in the layout's texts, the prices in
    // the interface language's currency format.
    static std::vector<PlanOffer> offers(const framework::Localisation& texts, BillingLayoutForm form,
                                         const BillingActions& actions);
};

} // namespace quorvantis::billing
