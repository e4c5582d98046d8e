#pragma once

#include "network/sntp_responder.h"

#include <httplib.h>

namespace quorvantis::backend {

// The control interface's part for the SNTP responder: PUT "/control/sntp" {"offsetMs", "silent",
// "replyB64"} replaces its settings (absent keys take their defaults); GET "/control/sntp" tells its port,
// its settings and the source port of the last request.
class SntpControl {
public:
    explicit SntpControl(SntpResponder& responder);
    void registerRoutes(httplib::Server& server);

private:
    void configure(const httplib::Request& req, httplib::Response& res);

    SntpResponder& m_responder;
};

} // namespace quorvantis::backend
