#pragma once

#include <httplib.h>

namespace quorvantis::backend {

// GET "/ip": the caller's address, as {"ip": address} with "?format=json", else as the bare text, the way
// public IP echo services answer.
class IpEcho {
public:
    void registerRoutes(httplib::Server& server);
};

} // namespace quorvantis::backend
