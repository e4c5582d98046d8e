#pragma once

#include <QString>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

// The label of "all" or of a plan identifier: the translation of "ui.admin_plan." + value.
QString adminPlanLabel(const framework::Localisation& localisation, const QString& value);

} // namespace quorvantis::dashboards
