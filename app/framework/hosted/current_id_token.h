#pragma once

#include "hosted/hosted_auth.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace quorvantis::framework {

// The signed-in user's ID token (a cached one while it is fresh), or nothing when nobody is signed in.
QCoro::Task<std::optional<QString>> currentIdToken(HostedAuth& hostedAuth);

} // namespace quorvantis::framework
