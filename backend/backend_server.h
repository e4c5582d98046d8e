#pragma once

#include "admin/admin_endpoints.h"
#include "anchoring/anchoring_services.h"
#include "app_check/app_check_service.h"
#include "auth/challenge_store.h"
#include "auth/identity_toolkit_service.h"
#include "auth/session_tokens.h"
#include "auth/sms_sign_in.h"
#include "auth/user_store.h"
#include "backend_options.h"
#include "billing/billing_control.h"
#include "billing/billing_endpoints.h"
#include "billing/billing_services.h"
#include "control/anchoring_control.h"
#include "control/control_service.h"
#include "control/document_control.h"
#include "control/sntp_control.h"
#include "core/backend_clock.h"
#include "core/bounded_http_server.h"
#include "core/database.h"
#include "core/fault_injector.h"
#include "core/outbox.h"
#include "core/request_log.h"
#include "core/token_signer.h"
#include "documents/document_store.h"
#include "documents_api/document_endpoints.h"
#include "network/capture_test_pages.h"
#include "network/ip_echo.h"
#include "network/sntp_responder.h"
#include "remote_config/remote_config_service.h"
#include "service_api/account_endpoints.h"
#include "service_api/support_endpoint.h"
#include "timestamp_authority_endpoints.h"

#include <httplib.h>
#include <memory>
#include <string>
#include <thread>

namespace quorvantis::backend {

// The whole stand-in: every service on one loopback HTTP server.
class BackendServer {
public:
    explicit BackendServer(BackendOptions options);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // Binds 127.0.0.1 (port 0 picks a free one) and serves on a thread, with the SNTP responder when the
    // options name its port; the bound port, or -1.
    int start(int port);
    // Binds and serves on the calling thread until stop().
    bool run(int port, const std::function<void(int boundPort)>& onBound);
    void stop();
    // "http://127.0.0.1:" + port, without a trailing "/".
    std::string origin() const;
    // The SNTP responder's bound port; -1 when none runs.
    int sntpPort() const { return m_sntp.port(); }

    AccountEndpoints& accounts() { return m_accounts; }
    UserStore& users() { return m_users; }
    SessionTokens& tokens() { return m_tokens; }
    Outbox& outbox() { return m_outbox; }
    RemoteConfigService& remoteConfig() { return m_remoteConfig; }
    FaultInjector& faults() { return m_faults; }
    BackendClock& clock() { return m_clock; }
    AnchoringServices& anchoring() { return m_anchoring; }
    BillingServices& billing() { return m_billingServices; }
    DocumentStore& documents() { return m_documents; }
    // Refusals of the document store's commits by the paths they write, for tests.
    DocumentFaults& documentFaults() { return m_documentEndpoints.faults(); }
    // What the service's own API received, headers and bodies included; kept only with the control interface.
    const RequestLog& requests() const { return m_requests; }
    // The same for the document store's REST interface, whose live queries poll; kept only with the control
    // interface.
    const RequestLog& documentRequests() const { return m_documentRequests; }

private:
    void configure();
    bool startSntp();

    BackendOptions m_options;
    BackendClock m_clock;
    Database m_db;
    TokenSigner m_signer;
    Outbox m_outbox;
    FaultInjector m_faults;
    RequestLog m_requests;
    RequestLog m_documentRequests{2000};
    UserStore m_users;
    ChallengeStore m_challenges;
    SessionTokens m_tokens;
    SmsSignIn m_smsSignIn;
    IdentityToolkitService m_identityToolkit;
    // Holds a reference to m_accountErasure, which is made further down, after the stores it erases from.
    AccountEndpoints m_accounts;
    SupportEndpoint m_support;
    RemoteConfigService m_remoteConfig;
    AppCheckService m_appCheck;
    ControlService m_control;
    AnchoringServices m_anchoring;
    TimestampAuthorityEndpoints m_authorityEndpoints;
    BillingServices m_billingServices;
    AnchoringControl m_anchoringControl;
    BillingEndpoints m_billing;
    BillingControl m_billingControl;
    DocumentStore m_documents;
    AccountErasure m_accountErasure;
    DocumentEndpoints m_documentEndpoints;
    DocumentControl m_documentControl;
    IpEcho m_ipEcho;
    CaptureTestPages m_captureTestPages;
    SntpResponder m_sntp;
    SntpControl m_sntpControl;
    AdminEndpoints m_admin;
    BoundedHttpServer m_server;
    std::thread m_thread;
    int m_port = -1;
};

} // namespace quorvantis::backend
