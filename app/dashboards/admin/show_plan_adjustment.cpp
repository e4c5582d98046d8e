/*
 * Opens the plan dialog in a bottom sheet; the chosen values reach the caller through onApply, as
 * the task itself returns nothing.
 */
#include "dashboards/admin/show_plan_adjustment.h"

#include "navigation/bottom_sheet.h"
#include "theme/palette.h"

namespace quorvantis::dashboards {

QCoro::Task<> showPlanAdjustment(QWidget& host, const framework::Localisation& localisation,
                                 const AdminAccount& account, PlanAdjustmentDialog::OnApply onApply) {
    framework::BottomSheet::Options options;
    // Sizes the sheet by its content, for which the dialog overrides sizeHint.
    options.fitContent = true;
    options.cornerRadius = 28;
    options.panelColor = framework::Palette::paper.name();
    co_await framework::BottomSheet::open(
        host, new PlanAdjustmentDialog(localisation, account, std::move(onApply)), options);
}

} // namespace quorvantis::dashboards
