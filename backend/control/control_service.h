#pragma once

#include "app_check/app_check_service.h"
#include "auth/user_store.h"
#include "core/backend_clock.h"
#include "core/fault_injector.h"
#include "core/outbox.h"
#include "remote_config/remote_config_service.h"

#include <httplib.h>

namespace quorvantis::backend {

// The test control interface under "/control/", present only when the stand-in is started with it:
// sent e-mails and SMS, remote-configuration values, users (created, disabled), injected faults and the
// clock.
class ControlService {
public:
    struct Dependencies {
        UserStore& users;
        Outbox& outbox;
        RemoteConfigService& remoteConfig;
        AppCheckService& appCheck;
        FaultInjector& faults;
        BackendClock& clock;
    };

    explicit ControlService(Dependencies deps);
    void registerRoutes(httplib::Server& server);

private:
    void createUser(const httplib::Request& req, httplib::Response& res);
    void disableUser(const httplib::Request& req, httplib::Response& res);
    void addFault(const httplib::Request& req, httplib::Response& res);

    Dependencies m_deps;
};

} // namespace quorvantis::backend
