#pragma once

#include "state/provider_container.h"

#include <QCoroTask>
#include <QString>
#include <functional>

namespace quorvantis::billing {

// Shows a message on the page that started the activation; empty when that page has no snack-bar host.
using ActivationSnackBar = std::function<void(const QString& message)>;

// Activates the signed-in user's account once; when the backend credits the account, the billing
// information is read again (not awaited) and the snack bar tells how many credits were added. Nothing
// happens when nobody is signed in; fails only when the box cannot be read or written.
QCoro::Task<> creditAccountActivation(framework::state::ProviderContainer& container,
                                      ActivationSnackBar snackBar);

} // namespace quorvantis::billing
