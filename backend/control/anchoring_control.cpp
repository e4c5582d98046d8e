/*
 * Turns requests under "/control/" into changes of the anchoring and billing services.
 * registerRoutes binds the paths to the private handlers. Those that take a JSON body read it with
 * http::objectBody, check the members through readInteger or http::textField and answer 400 before
 * they touch a service, so a refused request changes nothing. The state lives in the services,
 * reached by reference; this class keeps none of its own. Fault settings are handed over whole,
 * with defaults for what the body leaves out, while setBilling merges the body into what is
 * stored.
 */
#include "control/anchoring_control.h"

#include "billing/subscription_patch.h"
#include "core/http_exchange.h"

namespace quorvantis::backend {

namespace {

// An integer member, or the fallback when it is absent; false for a member of another kind.
bool readInteger(const nlohmann::json& body, const char* key, std::int64_t fallback, std::int64_t& out) {
    // find tells an absent key from one set to null: the first takes the fallback, the second is
    // present but no integer and is refused.
    const auto it = body.find(key);
    if (it == body.end()) {
        out = fallback;
        return true;
    }
    // 3.0 is refused as well, since nlohmann keeps a number written with a fraction as floating
    // point. out stays untouched then.
    if (!it->is_number_integer()) {
        return false;
    }
    out = it->get<std::int64_t>();
    return true;
}

} // namespace

// Only references are kept, so both services must outlive this object.
AnchoringControl::AnchoringControl(AnchoringServices& anchoring, BillingServices& billing)
    : m_anchoring(anchoring)
    , m_billing(billing) {}

// The handlers capture this and run later, on the server's threads, so this object must outlive
// the serving.
void AnchoringControl::registerRoutes(httplib::Server& server) {
    server.Put("/control/timestamp-authority",
               [this](const httplib::Request& req, httplib::Response& res) { setAuthority(req, res); });
    server.Get("/control/timestamp-authority/root.pem",
               [this](const httplib::Request&, httplib::Response& res) {
                   res.set_content(m_anchoring.authority().rootCertificatePem(), "application/x-pem-file");
               });
    server.Put("/control/anchoring",
               [this](const httplib::Request& req, httplib::Response& res) { setAnchoring(req, res); });
    server.Post("/control/vault/corrupt-downloads",
                [this](const httplib::Request& req, httplib::Response& res) { corruptVault(req, res); });
    server.Post("/control/ledger/advance",
                [this](const httplib::Request& req, httplib::Response& res) { advanceLedger(req, res); });
    // The request's body and content type become what the gateway serves for that id.
    server.Put(
        R"(/control/ledger/transactions/([^/]+))",
        [this](const httplib::Request& req, httplib::Response& res) { putLedgerTransaction(req, res); });
    server.Put("/control/credits",
               [this](const httplib::Request& req, httplib::Response& res) { setCredits(req, res); });
    server.Put("/control/billing",
               [this](const httplib::Request& req, httplib::Response& res) { setBilling(req, res); });
    // The user comes from the path here, but from "uid" in the body for the PUT above. The pattern
    // takes a single segment, so a path with a further slash does not match.
    server.Get(R"(/control/credits/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        http::replyJson(res, 200, {{"credits", m_anchoring.credits().balance(req.matches[1])}});
    });
}

void AnchoringControl::setAuthority(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    // Without a body the mode is empty, which no branch below accepts, so the request ends with
    // the 400 before *body is used.
    const std::string mode = body ? http::textField(*body, "mode") : std::string();
    // "normal" assigns no mode below and so keeps the one a new Authority starts with.
    AnchoringFaults::Authority authority;
    if (mode == "delayed") {
        authority.mode = AnchoringFaults::AuthorityMode::delayed;
    } else if (mode == "failing") {
        authority.mode = AnchoringFaults::AuthorityMode::failing;
    } else if (mode != "normal") {
        http::replyApiError(res, 400, "mode: normal, delayed or failing");
        return;
    }
    // Checked in "normal" mode too: a delay of -1 is refused whatever the mode.
    if (!readInteger(*body, "delaySeconds", 0, authority.delaySeconds) || authority.delaySeconds < 0) {
        http::replyApiError(res, 400, "delaySeconds: an integer of 0 or more");
        return;
    }
    m_anchoring.faults().setAuthority(authority);
    http::replyJson(res, 200, nlohmann::json::object());
}

// Builds the settings afresh from one body, keeping nothing of earlier ones: {"failures": 2} gives
// 2 failures, status 503, no delay, no drops and neither level.
void AnchoringControl::setAnchoring(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    std::int64_t failures = 0;
    std::int64_t status = 0;
    std::int64_t delayMs = 0;
    std::int64_t drops = 0;
    // !body has to come first: the chain stops there, and the later operands dereference it. The
    // ranges follow once the four values are read; a status of 399 or 600 is refused, 400 and 599
    // pass.
    if (!body || !readInteger(*body, "failures", 0, failures) || !readInteger(*body, "status", 503, status) ||
        !readInteger(*body, "delayMs", 0, delayMs) || !readInteger(*body, "dropAfterAnchoring", 0, drops) ||
        status < 400 || status > 599 || delayMs < 0 || drops < 0) {
        http::replyApiError(res, 400,
                            "failures, status (400 to 599), delayMs and dropAfterAnchoring: integers");
        return;
    }
    AnchoringFaults::Anchoring anchoring{static_cast<int>(failures),
                                         static_cast<int>(status),
                                         static_cast<int>(delayMs),
                                         static_cast<int>(drops),
                                         std::nullopt,
                                         std::nullopt};
    // Any JSON value, the wrong kinds included, goes into the replies as it is.
    if (const auto level = body->find("assuranceLevel"); level != body->end()) {
        // An explicit null is passed on as a value; an absent key leaves std::nullopt.
        anchoring.assuranceLevel = *level;
    }
    if (const auto level = body->find("hardwareSecurityLevel"); level != body->end()) {
        anchoring.hardwareSecurityLevel = *level;
    }
    m_anchoring.faults().setAnchoring(anchoring);
    http::replyJson(res, 200, nlohmann::json::object());
}

void AnchoringControl::corruptVault(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    std::int64_t count = 0;
    // An object without "count" asks for one damaged download.
    if (!body || !readInteger(*body, "count", 1, count)) {
        http::replyApiError(res, 400, "count: an integer");
        return;
    }
    m_anchoring.faults().corruptVaultDownloads(static_cast<int>(count));
    http::replyJson(res, 200, nlohmann::json::object());
}

void AnchoringControl::advanceLedger(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    std::int64_t blocks = 0;
    // 0 is accepted, and the reply carries whatever height advance returns, so a single request
    // both moves the ledger and tells where it stands.
    if (!body || !readInteger(*body, "blocks", 1, blocks) || blocks < 0) {
        http::replyApiError(res, 400, "blocks: an integer of 0 or more");
        return;
    }
    http::replyJson(res, 200, {{"height", m_anchoring.ledger().advance(blocks)}});
}

void AnchoringControl::putLedgerTransaction(const httplib::Request& req, httplib::Response& res) {
    const std::string txid = req.matches[1];
    // Tested before the store is touched, as the route's pattern lets through any text without a
    // slash.
    if (!LedgerStore::isTxid(txid)) {
        http::replyApiError(res, 400, "a transaction id of 43 base64url characters");
        return;
    }
    // The body is not parsed, so a document that is not valid JSON can be placed as well.
    m_anchoring.ledger().putRaw(txid, {req.body, req.get_header_value("Content-Type")});
    http::replyJson(res, 200, nlohmann::json::object());
}

void AnchoringControl::setCredits(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    const std::string uid = body ? http::textField(*body, "uid") : std::string();
    std::int64_t credits = 0;
    // An absent body shows up as an empty uid, which ends the chain before *body is read.
    if (uid.empty() || !readInteger(*body, "credits", 0, credits)) {
        http::replyApiError(res, 400, "uid: a text; credits: an integer");
        return;
    }
    m_anchoring.credits().setBalance(uid, credits);
    http::replyJson(res, 200, {{"credits", credits}});
}

// Reads and checks all members first, then sets the quotas, then patches the subscription, so one
// bad member leaves both stores as they were.
void AnchoringControl::setBilling(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    const std::string uid = body ? http::textField(*body, "uid") : std::string();
    std::int64_t limit = 0;
    std::int64_t extra = 0;
    // Parsed ahead of the checks, but judged with them: an empty patch result leads to the same
    // 400 as a bad integer.
    const auto patch = body ? SubscriptionPatch::fromControlBody(*body) : std::nullopt;
    if (uid.empty() || !readInteger(*body, "storageLimitBytes", 0, limit) ||
        !readInteger(*body, "extraUsedBytes", 0, extra) || limit < 0 || extra < 0 || !patch) {
        http::replyApiError(
            res, 400,
            "uid: a text; storageLimitBytes and extraUsedBytes: integers of 0 or more; plan and "
            "subscriptionId: texts or null; subscriptionPeriodEnd and subscriptionStart: "
            "integers or null; cancelAtPeriodEnd: a boolean");
        return;
    }
    // A member left out keeps what was set before.
    const auto given = [&](const char* key, std::int64_t value) {
        // The value alone cannot tell, as 0 is also the fallback: {"storageLimitBytes": 0} passes
        // on a limit of 0, while without the key std::nullopt is passed.
        return body->contains(key) ? std::optional<std::int64_t>(value) : std::nullopt;
    };
    StorageQuotas& quotas = m_anchoring.quotas();
    SubscriptionStore& subscriptions = m_billing.subscriptions();
    quotas.set(uid, given("storageLimitBytes", limit), given("extraUsedBytes", extra));
    // put takes a whole subscription, so the patch is laid over the stored one; putting the body's
    // members alone would lose the rest.
    const SubscriptionStore::Subscription subscription = patch->applyTo(subscriptions.get(uid));
    subscriptions.put(uid, subscription);
    // An absent text becomes JSON null, so the key stays in the reply.
    const auto optional = [](const std::optional<std::string>& text) {
        return text ? nlohmann::json(*text) : nlohmann::json();
    };
    // The storage figures are asked of the quotas after the change, whereas the subscription's
    // members come from the copy just put.
    const nlohmann::json reply = {{"storageLimitBytes", quotas.limitBytes(uid)},
                                  {"storageUsedBytes", quotas.usedBytes(uid)},
                                  {"plan", optional(subscription.plan)},
                                  {"subscriptionId", optional(subscription.subscriptionId)},
                                  {"cancelAtPeriodEnd", subscription.cancelAtPeriodEnd}};
    http::replyJson(res, 200, reply);
}

} // namespace quorvantis::backend
