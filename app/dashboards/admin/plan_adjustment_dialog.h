#pragma once

#include "dashboards/admin/admin_account.h"
#include "dashboards/admin/plan_adjustment.h"

#include <QWidget>
#include <array>
#include <functional>

class QLabel;

namespace quorvantis::framework {
class Localisation;
class StepSlider;
} // namespace quorvantis::framework

namespace quorvantis::dashboards {

// The sheet's content that sets an account's balance, monthly allocation, price and storage quota with
// four sliders. It never changes the account: "appliquer" hands the values to onApply, then the sheet
// closes; "annuler" only closes it.
class PlanAdjustmentDialog : public QWidget {
    Q_OBJECT

public:
    using OnApply = std::function<void(const PlanAdjustment&)>;

    PlanAdjustmentDialog(const framework::Localisation& localisation, const AdminAccount& account,
                         OnApply onApply, QWidget* parent = nullptr);

    const PlanAdjustment& state() const { return m_state; }
    framework::StepSlider* slider(int index) const { return m_sliders[std::size_t(index)]; }
    QLabel* valueText(int index) const { return m_values[std::size_t(index)]; }

    QSize sizeHint() const override;

private:
    QWidget* sliderRow(int index);
    void showValues();

    const framework::Localisation& m_localisation;
    OnApply m_onApply;
    PlanAdjustment m_state;
    QWidget* m_content = nullptr;
    std::array<framework::StepSlider*, 4> m_sliders{};
    std::array<QLabel*, 4> m_values{};
};

} // namespace quorvantis::dashboards
