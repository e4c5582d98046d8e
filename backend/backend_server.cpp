/*
 * Builds the services around one database, clock and token signer and serves them from a loopback
 * HTTP server. The constructor hands members to one another by reference, then configure() sets
 * the callbacks between services, the request hooks and the routes. A request meets the
 * pre-routing hook, which may answer it with an injected fault, then its route, then the hook that
 * logs it. start() serves on a thread of its own and run() on the caller's; both bind first, so
 * the port is known before serving begins, and stop() ends either.
 */
#include "backend_server.h"

#include "core/http_exchange.h"

namespace quorvantis::backend {

namespace {

// Runs while m_db is being initialised, so the folder exists before the members declared after it,
// such as the signer and the document store, are given paths in it. An empty dataDir creates
// nothing and gives an empty path.
std::filesystem::path databaseFile(const BackendOptions& options) {
    if (options.dataDir.empty()) {
        return {};
    }
    // An existing folder is no error here. It must exist before permissions() is called, whose
    // default mode replaces the bits, so a folder made earlier loses group and other access too.
    std::filesystem::create_directories(options.dataDir);
    // Password hashes and the signing key live here: the owner only.
    std::filesystem::permissions(options.dataDir, std::filesystem::perms::owner_all);
    return options.dataDir / "backend.sqlite";
}

std::string documentsFile(const BackendOptions& options) {
    // Does not create the folder itself; it relies on databaseFile() having run for m_db, which is
    // declared earlier.
    return options.dataDir.empty() ? std::string(":memory:")
                                   : (options.dataDir / "documents.sqlite").string();
}

// The service's own API, as opposed to the hosted interfaces, the pages of the hosted auth domain, the
// control interface and the public routes of the ledger gateway and the timestamp authority.
bool isServiceApiPath(const std::string& path) {
    // rfind with position 0 tests for a prefix, while the hosted host name is looked for anywhere
    // in the path. "/billing/info" passes every test and gives true;
    // "/firestore.googleapis.com/v1/x" fails the first and gives false. The added "/" keeps a path
    // that merely starts with the same letters as a base path from being left out.
    return path.find(".googleapis.com/") == std::string::npos && path.rfind("/control/", 0) != 0 &&
           path.rfind("/__/", 0) != 0 && path.rfind(std::string(LedgerGateway::kBasePath) + "/", 0) != 0 &&
           path.rfind(std::string(TimestampAuthorityEndpoints::kBasePath) + "/", 0) != 0;
}

// The workspaces the user owns that others still belong to: deleting the account would strand them.
std::vector<std::string> ownedSharedWorkspaces(DocumentStore& documents, const std::string& uid) {
    const nlohmann::json body = {{"structuredQuery",
                                  {{"from", {{{"collectionId", "workspaces"}}}},
                                   {"where",
                                    {{"fieldFilter",
                                      {{"field", {{"fieldPath", "ownerId"}}},
                                       {"op", "EQUAL"},
                                       {"value", {{"stringValue", uid}}}}}}}}}};
    std::vector<std::string> ids;
    for (const nlohmann::json& row : documents.runQuery(documents.root(), body)) {
        // A query result may hold rows without a document, which carry nothing to count.
        if (!row.contains("document")) {
            continue;
        }
        const nlohmann::json& document = row["document"];
        const nlohmann::json fields = document.value("fields", nlohmann::json::object());
        const auto members =
            fields.contains("memberCount") ? ValueCodec::integerOf(fields["memberCount"]) : std::nullopt;
        // A workspace without a memberCount counts as having one member, its owner, and does not
        // stand in the way. A count of 3 puts its id in the list; a count of 1 does not.
        if (members.value_or(1) > 1) {
            ids.push_back(
                ResourcePath::fromName(documents.root(), document["name"].get<std::string>()).lastSegment());
        }
    }
    return ids;
}

AdminConfig adminConfig(const BackendOptions& options) {
    // Without a file the first part stays empty and the address comes from the options. With one,
    // the same address is passed along for load() to use.
    if (options.adminConfigFile.empty()) {
        return {{}, options.administratorEmail};
    }
    return AdminConfig::load(options.adminConfigFile, options.administratorEmail);
}

// The author of the proof shared as bundles/{fingerprint} in a workspace where uid holds an approved
// membership; a revoked member's membership is gone, so it finds none.
std::optional<std::string> sharedArchiveAuthor(DocumentStore& documents, const std::string& uid,
                                               const std::string& fingerprint) {
    // The fingerprint becomes a path segment further down, so it has to be a valid id before a
    // path is built from it.
    if (!ResourcePath::isValidId(fingerprint)) {
        return std::nullopt;
    }
    // allDescendants searches the members collections under every parent, so one query finds the
    // user's memberships without knowing the workspaces.
    const nlohmann::json body = {
        {"structuredQuery",
         {{"from", {{{"collectionId", "members"}, {"allDescendants", true}}}},
          {"where",
           {{"fieldFilter",
             {{"field", {{"fieldPath", "uid"}}}, {"op", "EQUAL"}, {"value", {{"stringValue", uid}}}}}}}}}};
    for (const nlohmann::json& row : documents.runQuery(documents.root(), body)) {
        if (!row.contains("document")) {
            continue;
        }
        const nlohmann::json& membership = row["document"];
        const nlohmann::json fields = membership.value("fields", nlohmann::json::object());
        const ResourcePath path =
            ResourcePath::fromName(documents.root(), membership["name"].get<std::string>());
        // A membership without the field counts as approved; one that has it counts only when its
        // booleanValue is true.
        const bool approved =
            !fields.contains("isApproved") || fields["isApproved"].value("booleanValue", false);
        // The query can match a members collection at another depth, so only
        // workspaces/{id}/members/{uid} is accepted. The document's own id must be the uid as
        // well; a matching uid field is not enough.
        if (!approved || path.segments().size() != 4 || path.segments()[0] != "workspaces" ||
            path.lastSegment() != uid) {
            continue;
        }
        // From workspaces/w1/members/u1 the two parent() steps lead to workspaces/w1, and the
        // bundle is then read at workspaces/w1/bundles/{fingerprint}.
        const std::optional<nlohmann::json> bundle =
            documents.fieldsOf(path.parent().parent().child("bundles").child(fingerprint));
        // Moves on instead of giving up, because another workspace of the same user may hold the
        // bundle. The first usable one decides.
        if (!bundle || !bundle->contains("authorUid") || !(*bundle)["authorUid"].contains("stringValue")) {
            continue;
        }
        return (*bundle)["authorUid"]["stringValue"].get<std::string>();
    }
    return std::nullopt;
}

} // namespace

// Members are initialised in the order the class declares them, not in the order of this list, so
// a member used by another's constructor has to be declared before it.
BackendServer::BackendServer(BackendOptions options)
    : m_options(std::move(options))
    , m_db(databaseFile(m_options))
    , m_signer(m_options.dataDir, m_clock)
    , m_outbox(m_db, m_clock)
    , m_users(m_db, m_clock)
    , m_challenges(m_db, m_clock)
    , m_tokens(m_db, m_clock, m_signer, m_users, m_options.projectId)
    , m_smsSignIn(m_users, m_challenges, m_outbox)
    , m_identityToolkit({m_users, m_tokens, m_challenges, m_smsSignIn, m_outbox, m_clock,
                         m_options.emailEnumerationProtection, m_options.projectNumber,
                         [this] {
                             // Asked at each call, because the port is not known until start() or
                             // run() has bound it.
                             return origin();
                         }})
    , m_accounts(m_users, m_tokens, m_smsSignIn, m_accountErasure)
    , m_support(m_db, m_clock, m_tokens)
    , m_remoteConfig(m_db, m_signer)
    , m_appCheck(m_db, m_signer, m_options.projectId)
    , m_control({m_users, m_outbox, m_remoteConfig, m_appCheck, m_faults, m_clock})
    , m_anchoring(m_db, m_clock, m_tokens,
                  {m_options.dataDir, m_options.tsaProvider, m_options.initialCredits})
    , m_authorityEndpoints(m_anchoring.authority())
    , m_billingServices(m_db, m_clock, m_anchoring.credits(), m_users)
    , m_anchoringControl(m_anchoring, m_billingServices)
    , m_billing(m_db, m_tokens, m_anchoring, m_billingServices, [this] { return origin(); })
    , m_billingControl(m_billingServices)
    , m_documents(documentsFile(m_options), m_options.projectId)
    , m_accountErasure({m_db, m_users, m_tokens, m_challenges, m_anchoring, m_documents})
    , m_documentEndpoints(m_documents, m_tokens, m_clock)
    , m_documentControl(m_documents)
    , m_sntp(m_clock)
    , m_sntpControl(m_sntp)
    , m_admin(m_db, m_clock, m_tokens, m_users, m_outbox, adminConfig(m_options)) {
    // Last, when every member exists, since the callbacks and routes set there refer to them.
    configure();
}

BackendServer::~BackendServer() {
    // A std::thread destroyed while joinable ends the process, and the handlers use this object's
    // members, so serving has to be over before they are destroyed.
    stop();
}

void BackendServer::configure() {
    // m_accounts and m_anchoring are built before m_documents, so they reach it through callbacks
    // that look it up when called.
    m_accounts.setOwnedSharedWorkspaces(
        [this](const std::string& uid) { return ownedSharedWorkspaces(m_documents, uid); });
    m_anchoring.setSharedArchiveAuthor([this](const std::string& uid, const std::string& fingerprint) {
        return sharedArchiveAuthor(m_documents, uid, fingerprint);
    });
    // Headers and body leave in separate writes; without this each reply waits out a delayed ACK.
    m_server.set_tcp_nodelay(true);
    m_server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Control requests skip the faults, so a test can still reach the control interface while
        // faults are set.
        if (req.path.rfind("/control/", 0) == 0) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        // Recorded before the fault is applied, so a request that a fault answers is still
        // counted.
        if (isServiceApiPath(req.path)) {
            m_appCheck.record(req);
        }
        return m_faults.apply(req, res);
    });
    // After routing, when the body has been read; only tests read the log, and they run with --control. The
    // ledger gateway's requests are kept too, so a test can count what a verifier asked of it.
    m_server.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        // Tested separately because isServiceApiPath() leaves the gateway out.
        const bool gateway = req.path.rfind(std::string(LedgerGateway::kBasePath) + "/", 0) == 0;
        if (m_options.controlEnabled && (isServiceApiPath(req.path) || gateway)) {
            m_requests.record(req);
        }
        // These paths fail isServiceApiPath(), so a request lands in one log or the other, not in
        // both.
        if (m_options.controlEnabled && req.path.rfind("/firestore.googleapis.com/", 0) == 0) {
            m_documentRequests.record(req);
        }
    });
    m_server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
            std::string what = "internal error";
            try {
                // An exception_ptr gives up its message only by being thrown again and caught.
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            }
            http::replyServiceError(res, 500, what);
        });
    m_identityToolkit.registerRoutes(m_server);
    m_accounts.registerRoutes(m_server);
    m_support.registerRoutes(m_server);
    m_remoteConfig.registerRoutes(m_server);
    m_appCheck.registerRoutes(m_server);
    m_anchoring.registerRoutes(m_server);
    m_authorityEndpoints.registerRoutes(m_server);
    m_billing.registerRoutes(m_server);
    m_documentEndpoints.registerRoutes(m_server);
    m_ipEcho.registerRoutes(m_server);
    m_captureTestPages.registerRoutes(m_server);
    m_admin.registerRoutes(m_server);
    // Without the option no handler is registered for these paths at all.
    if (m_options.controlEnabled) {
        m_admin.registerControlRoutes(m_server);
        m_sntpControl.registerRoutes(m_server);
        m_control.registerRoutes(m_server);
        m_anchoringControl.registerRoutes(m_server);
        m_billingControl.registerRoutes(m_server);
        m_documentControl.registerRoutes(m_server);
    }
}

bool BackendServer::startSntp() {
    // With -1 the responder is not started and the result is true. With 0 or more the result
    // depends on start(), where a negative port means failure.
    return m_options.sntpPort < 0 || m_sntp.start(m_options.sntpPort) >= 0;
}

int BackendServer::start(int port) {
    // Binding apart from listening lets a busy port be reported here, and gives the real number
    // when port is 0.
    m_port = m_server.bindLoopback(port);
    if (m_port < 0 || !startSntp()) {
        return -1;
    }
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() only takes effect once the server runs.
    while (!m_server.is_running()) {
        std::this_thread::yield();
    }
    return m_port;
}

bool BackendServer::run(int port, const std::function<void(int boundPort)>& onBound) {
    m_port = m_server.bindLoopback(port);
    if (m_port < 0 || !startSntp()) {
        return false;
    }
    // Called on this thread before serving starts, with m_port already set, so origin() is right
    // inside the callback. A slow callback delays the first reply.
    onBound(m_port);
    return m_server.listen_after_bind();
}

void BackendServer::stop() {
    // The responder first: once the server stops, run() returns and the server may be destroyed.
    m_sntp.stop();
    m_server.stop();
    // No thread exists after run() or a failed start(), and none is left after an earlier stop(),
    // so calling this again, as the destructor does, is harmless.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::string BackendServer::origin() const {
    // Until a port is bound m_port is -1, so the result is usable only after start() or run() has
    // bound one.
    return "http://127.0.0.1:" + std::to_string(m_port);
}

} // namespace quorvantis::backend
