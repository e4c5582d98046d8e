/*
 * Shows and replaces the settings of the SNTP responder over HTTP. Both routes work directly on
 * m_responder, so a GET tells what the responder holds at that moment.
 */
#include "control/sntp_control.h"

#include "anchoring/standard_base64.h"
#include "core/http_exchange.h"

namespace quorvantis::backend {

SntpControl::SntpControl(SntpResponder& responder)
    : m_responder(responder) {}

void SntpControl::registerRoutes(httplib::Server& server) {
    server.Put("/control/sntp",
               [this](const httplib::Request& req, httplib::Response& res) { configure(req, res); });
    server.Get("/control/sntp", [this](const httplib::Request&, httplib::Response& res) {
        const SntpResponder::Settings settings = m_responder.settings();
        // The extra reply is raw bytes, which a JSON text cannot carry unless they are valid
        // UTF-8, hence the Base64.
        http::replyJson(res, 200,
                        {{"port", m_responder.port()},
                         {"lastSourcePort", m_responder.lastSourcePort()},
                         {"offsetMs", settings.offsetMs},
                         {"silent", settings.silent},
                         {"replyB64", StandardBase64::encode(settings.extraReply)}});
    });
}

void SntpControl::configure(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    if (!body) {
        http::replyApiError(res, 400, "a JSON object");
        return;
    }
    // Fetched as JSON so the kinds can be tested below: with a plain 0 as default, value() would
    // throw for a text and cut 1.5 to 1.
    const nlohmann::json offset = body->value("offsetMs", nlohmann::json(0));
    const nlohmann::json silent = body->value("silent", nlohmann::json(false));
    const nlohmann::json reply = body->value("replyB64", nlohmann::json(""));
    // A member that is no text ends up as std::nullopt, just like text that fails to decode.
    const auto extraReply =
        reply.is_string() ? StandardBase64::decode(reply.get<std::string>()) : std::nullopt;
    if (!offset.is_number_integer() || !silent.is_boolean() || !extraReply) {
        http::replyApiError(res, 400, "offsetMs: an integer, silent: a boolean, replyB64: base64");
        return;
    }
    m_responder.configure({offset.get<std::int64_t>(), silent.get<bool>(), *extraReply});
    http::replyJson(res, 200, nlohmann::json::object());
}

} // namespace quorvantis::backend
