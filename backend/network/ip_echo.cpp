/*
 * Answers with the peer address of the caller's own connection, as JSON when format is exactly
 * "json" and as plain text for other values or none.
 */
#include "network/ip_echo.h"

#include "core/http_exchange.h"

namespace quorvantis::backend {

void IpEcho::registerRoutes(httplib::Server& server) {
    server.Get("/ip", [](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("format") == "json") {
            http::replyJson(res, 200, {{"ip", req.remote_addr}});
            return;
        }
        res.status = 200;
        res.set_content(req.remote_addr, "text/plain; charset=utf-8");
    });
}

} // namespace quorvantis::backend
