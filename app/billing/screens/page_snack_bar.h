#pragma once

#include "billing/credit_account_activation.h"

class QWidget;

namespace quorvantis::billing {

// The snack bar of the page that holds context, taken now: its message shows over the page's window for
// four seconds, and nowhere once that window is gone.
ActivationSnackBar pageSnackBar(QWidget& context);

} // namespace quorvantis::billing
