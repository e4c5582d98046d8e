#pragma once

#include <QUrl>

namespace quorvantis::framework {

// Where the client may send: https anywhere (certificates verified), http to a loopback host only, so
// the local backend works and nothing leaves the machine in the clear.
bool isAllowedAddress(const QUrl& url);

} // namespace quorvantis::framework
