#pragma once

#include <QCborMap>

namespace quorvantis::shell {

// The values in force until a fetch activates others (and after a failed first fetch).
QCborMap remoteConfigDefaults();

} // namespace quorvantis::shell
