#pragma once

#include "navigation/navigator.h"
#include "state/provider_container.h"

#include <QCoroTask>

class QWidget;

namespace quorvantis::shell {

// What a home layout does once after its first frame: when onboarding left "pending_first_action" =
// "notarisation", the entry is deleted and the page made by newNotarisation is pushed above the layout.
// Any other value is left alone; nothing happens once the layout is no longer shown. A failed read or
// deletion is logged and the home stays. The two layouts carry the same routine.
QCoro::Task<> consumePendingFirstActionDesktop(framework::state::ProviderContainer& container,
                                               QWidget& layout,
                                               framework::Navigator::PageFactory newNotarisation);
QCoro::Task<> consumePendingFirstActionMobile(framework::state::ProviderContainer& container, QWidget& layout,
                                              framework::Navigator::PageFactory newNotarisation);

} // namespace quorvantis::shell
