#pragma once

#include "billing/screens/billing_layout_form.h"

#include <QWidget>

class QLabel;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::billing {

// The balance on a billing layout's dark panel: the small spaced label, then the credits with two
// decimals in large white figures and "QRV" in gold on their baseline.
class BalanceFigure : public QWidget {
    Q_OBJECT

public:
    BalanceFigure(const framework::Localisation& texts, BillingLayoutForm form, QWidget* parent = nullptr);

    void setCredits(double credits);

private:
    QLabel* m_balance;
};

} // namespace quorvantis::billing
