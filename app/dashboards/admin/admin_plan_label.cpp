/*
 * Builds the translation key at run time: "all" becomes "ui.admin_plan.all", so a new plan value
 * needs its own entry in the translations.
 */
#include "dashboards/admin/admin_plan_label.h"

#include "localisation/localisation.h"

namespace quorvantis::dashboards {

QString adminPlanLabel(const framework::Localisation& localisation, const QString& value) {
    return localisation.tr(QStringLiteral("ui.admin_plan.") + value);
}

} // namespace quorvantis::dashboards
