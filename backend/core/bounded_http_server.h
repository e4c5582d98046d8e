#pragma once

#include <httplib.h>

namespace quorvantis::backend {

// An HTTP server that idle or slow clients cannot starve. A worker waits on its client far more than it
// computes, so the pool is sized by connections rather than cores; an idle keep-alive connection and a
// silent client are let go after short deadlines, and a request's header must be complete within a deadline
// however slowly its bytes come, so a connection sending a byte a second holds its worker for seconds only.
class BoundedHttpServer : public httplib::Server {
public:
    BoundedHttpServer();

    // Binds 127.0.0.1 (port 0 picks a free one); the bound port, or -1.
    int bindLoopback(int port);

private:
    // Serves one connection: httplib's loop, with the deadlines above.
    bool process_and_close_socket(socket_t sock) override;
};

} // namespace quorvantis::backend
