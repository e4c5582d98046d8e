#pragma once

#include "state/notifier_provider.h"
#include "state/provider.h"
#include "web_capture/services/environment_audit.h"
#include "web_capture/services/page_capture_service.h"
#include "web_capture/services/web_constat_notifier.h"

#include <memory>

namespace quorvantis::web_capture {

// The audit of the capturing machine, with ".env"'s IP echo and NTP server.
extern const framework::state::Provider<std::shared_ptr<EnvironmentAudit>> environmentAuditProvider;
// DNS answers and screenshot files of captured pages, in the documents folder.
extern const framework::state::Provider<std::shared_ptr<PageCaptureService>> pageCaptureServiceProvider;
// The capture in progress, for as long as the application runs.
extern const framework::state::NotifierProvider<WebConstatNotifier> webConstatProvider;

} // namespace quorvantis::web_capture
