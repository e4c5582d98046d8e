#pragma once

#include "billing/billing_profile.h"
#include "billing/screens/billing_layout_form.h"

#include <QWidget>

class QLabel;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::billing {

class StorageBar;

// The cloud vault's use on a billing layout's dark panel: its label with the used and allowed figures in
// gold, the gauge under them and, on the desktop only, the note under the gauge.
class StorageUsage : public QWidget {
    Q_OBJECT

public:
    StorageUsage(const framework::Localisation& texts, BillingLayoutForm form, QWidget* parent = nullptr);

    void setProfile(const BillingProfile& profile);

private:
    const framework::Localisation& m_texts;
    BillingLayoutForm m_form;
    QLabel* m_figures;
    StorageBar* m_bar;
};

} // namespace quorvantis::billing
