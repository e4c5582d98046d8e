#pragma once

#include "dashboards/admin/admin_account.h"
#include "dashboards/admin/plan_adjustment_dialog.h"

#include <QCoroTask>

class QWidget;

namespace quorvantis::dashboards {

// Shows PlanAdjustmentDialog for account in a sheet that rises from the bottom of host, fitted to its
// content; a click outside it, dragging it down or Escape closes it like "annuler".
QCoro::Task<> showPlanAdjustment(QWidget& host, const framework::Localisation& localisation,
                                 const AdminAccount& account, PlanAdjustmentDialog::OnApply onApply);

} // namespace quorvantis::dashboards
