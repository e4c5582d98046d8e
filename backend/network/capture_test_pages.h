#pragma once

#include <httplib.h>

namespace quorvantis::backend {

// Two static pages under "/capture-test/" to try the web capture on: the first links to the second, which
// shows an image ("/capture-test/seal.svg").
class CaptureTestPages {
public:
    void registerRoutes(httplib::Server& server);
};

} // namespace quorvantis::backend
