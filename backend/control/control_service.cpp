/*
 * Lets a test drive the backend over HTTP: it reads the outbox and the recorded App Check
 * requests, and changes users, remote configuration, faults and the clock. registerRoutes answers
 * the short requests in place and passes the longer ones to createUser, disableUser and addFault.
 * Everything acts on the objects in m_deps, which the rest of the backend can share, so a change
 * made here lasts beyond the request.
 */
#include "control/control_service.h"

#include "core/http_exchange.h"

namespace quorvantis::backend {

// Copying Dependencies copies references, not the objects behind them, so those must outlive this
// service.
ControlService::ControlService(Dependencies deps)
    : m_deps(deps) {}

void ControlService::registerRoutes(httplib::Server& server) {
    server.Get("/control/outbox/email", [this](const httplib::Request&, httplib::Response& res) {
        http::replyJson(res, 200, m_deps.outbox.messages(Outbox::Channel::email));
    });
    server.Get("/control/outbox/sms", [this](const httplib::Request&, httplib::Response& res) {
        http::replyJson(res, 200, m_deps.outbox.messages(Outbox::Channel::sms));
    });
    server.Put("/control/remote-config", [this](const httplib::Request& req, httplib::Response& res) {
        const auto body = http::objectBody(req);
        if (!body) {
            http::replyApiError(res, 400, "a JSON object of keys and values");
            return;
        }
        m_deps.remoteConfig.setValues(*body);
        http::replyJson(res, 200, nlohmann::json::object());
    });
    server.Post("/control/users",
                [this](const httplib::Request& req, httplib::Response& res) { createUser(req, res); });
    server.Post("/control/users/disable",
                [this](const httplib::Request& req, httplib::Response& res) { disableUser(req, res); });
    server.Post("/control/faults",
                [this](const httplib::Request& req, httplib::Response& res) { addFault(req, res); });
    server.Delete("/control/faults", [this](const httplib::Request&, httplib::Response& res) {
        m_deps.faults.clear();
        http::replyJson(res, 200, nlohmann::json::object());
    });
    server.Post("/control/clock", [this](const httplib::Request& req, httplib::Response& res) {
        const auto body = http::objectBody(req);
        // The null default folds an absent key into the wrong kinds: neither is an integer, so one
        // test refuses both.
        if (!body || !body->value("advanceSeconds", nlohmann::json()).is_number_integer()) {
            http::replyApiError(res, 400, "advanceSeconds: an integer");
            return;
        }
        // Steps add up: advancing by 60 and then by 30 leaves the clock 90 seconds ahead. The
        // reply's time is read afterwards and includes the step.
        m_deps.clock.advance((*body)["advanceSeconds"].get<std::int64_t>());
        http::replyJson(res, 200, {{"now", m_deps.clock.now()}});
    });
    server.Get("/control/app-check/requests", [this](const httplib::Request&, httplib::Response& res) {
        http::replyJson(res, 200, m_deps.appCheck.recorded());
    });
    server.Post(
        "/control/app-check/custom-token", [this](const httplib::Request& req, httplib::Response& res) {
            const auto body = http::objectBody(req);
            // A request without a JSON object is not refused here; it asks for a token with an
            // empty appId.
            http::replyJson(
                res, 200,
                {{"customToken", m_deps.appCheck.customToken(body ? http::textField(*body, "appId") : "")}});
        });
}

// Creates the account first, because verifying the e-mail and adding a factor both need its uid.
void ControlService::createUser(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    if (!body) {
        http::replyApiError(res, 400, "a JSON object");
        return;
    }
    const auto user =
        m_deps.users.create(http::textField(*body, "email"), http::textField(*body, "password"));
    // An empty result is reported as a taken address, with 409, and nothing further is done.
    if (!user) {
        http::replyApiError(res, 409, "EMAIL_EXISTS");
        return;
    }
    if (body->value("emailVerified", false)) {
        m_deps.users.setEmailVerified(user->uid, true);
    }
    nlohmann::json reply = {{"uid", user->uid}};
    // Without a phone number the user gets no second factor, and the reply has no
    // "mfaEnrollmentId".
    if (const std::string phone = http::textField(*body, "phoneNumber"); !phone.empty()) {
        reply["mfaEnrollmentId"] = m_deps.users.addFactor(user->uid, phone, "").enrollmentId;
    }
    http::replyJson(res, 201, reply);
}

// {"uid"} or {"email"}, and "disabled" (true when absent): false enables the account again.
void ControlService::disableUser(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    if (!body) {
        http::replyApiError(res, 400, "a JSON object with uid or email");
        return;
    }
    const std::string uid = http::textField(*body, "uid");
    // A uid wins over an e-mail: when both are given and the uid is unknown, the answer is 404,
    // without a try by e-mail.
    const auto user =
        uid.empty() ? m_deps.users.byEmail(http::textField(*body, "email")) : m_deps.users.byUid(uid);
    if (!user) {
        http::replyApiError(res, 404, "no such user");
        return;
    }
    const bool disabled = body->value("disabled", true);
    m_deps.users.setDisabled(user->uid, disabled);
    // The uid comes from the user found, so a caller who gave only an e-mail learns it.
    http::replyJson(res, 200, {{"uid", user->uid}, {"disabled", disabled}});
}

void ControlService::addFault(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    const std::string path = body ? http::textField(*body, "path") : std::string();
    // An absent body gives an empty path and is refused here, before *body is read below. rfind
    // from position 0 tests the start alone: "/control/clock" is refused, "/v1/control/clock"
    // passes.
    if (path.empty() || path.rfind("/control/", 0) == 0) {
        http::replyApiError(res, 400, "path: a path outside /control/");
        return;
    }
    FaultInjector::Fault fault;
    fault.pathPrefix = path;
    // Absent members take these defaults, so {"path": "/billing/info", "status": 500} is a fault
    // with 1 remaining, no delay and an empty body.
    fault.status = body->value("status", 0);
    fault.delayMs = body->value("delayMs", 0);
    fault.malformed = body->value("malformed", false);
    fault.drop = body->value("drop", false);
    fault.remaining = body->value("count", 1);
    fault.body = body->value("body", std::string());
    fault.contentType = body->value("contentType", std::string());
    m_deps.faults.add(fault);
    http::replyJson(res, 201, nlohmann::json::object());
}

} // namespace quorvantis::backend
