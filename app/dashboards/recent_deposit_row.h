#pragma once

#include "billing/credit_consumption.h"

#include <QWidget>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

// One deposit of the wide home's history: its title, its date and kind, and the credits it cost.
class RecentDepositRow : public QWidget {
    Q_OBJECT

public:
    RecentDepositRow(const billing::CreditConsumption& consumption,
                     const framework::Localisation& localisation, QWidget* parent = nullptr);

    // "dd/MM/yyyy HH:mm" in local time, " • ", then the kind of anchoring.
    static QString detailText(const billing::CreditConsumption& consumption,
                              const framework::Localisation& localisation);
    // "-1.0 QRV" for a cost of 1.
    static QString costText(double cost);
};

} // namespace quorvantis::dashboards
