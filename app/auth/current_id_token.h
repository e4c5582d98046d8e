#pragma once

#include "hosted/hosted_auth.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace quorvantis::auth {

// The signed-in user's ID token (a cached one while it is fresh), or nothing when nobody is signed in.
QCoro::Task<std::optional<QString>> currentIdToken(framework::HostedAuth& hostedAuth);

} // namespace quorvantis::auth
