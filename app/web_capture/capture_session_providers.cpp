/*
 * Builds the long-lived objects that a capture session shares: the machine audit, the page capture
 * service and the notifier of the capture in progress. The audit and the page service come as
 * shared_ptr, so a caller can hold one across asynchronous work, and both take the system clock
 * and the stdout logger as plain functions.
 */
#include "web_capture/capture_session_providers.h"

#include "config/environment_provider.h"
#include "folders/app_folders.h"
#include "shell/diagnostics/diagnostic_logger.h"

namespace quorvantis::web_capture {

using framework::state::Lifetime;
using framework::state::Ref;

const framework::state::Provider<std::shared_ptr<EnvironmentAudit>> environmentAuditProvider(
    "environmentAuditProvider",
    [](Ref& ref) {
        // The settings are worked out from the environment while the audit is being built; the
        // audit itself receives the finished values.
        return std::make_shared<EnvironmentAudit>(
            std::make_shared<framework::HttpClient>(),
            EnvironmentAudit::Settings::fromEnvironment(ref.watch(framework::environmentProvider)),
            std::chrono::system_clock::now, shell::DiagnosticLogger::printToStdout);
    },
    Lifetime::keepAlive);

const framework::state::Provider<std::shared_ptr<PageCaptureService>> pageCaptureServiceProvider(
    "pageCaptureServiceProvider",
    [](Ref&) {
        // The documents folder is looked up inside the builder rather than while this file's
        // globals are being initialised.
        return std::make_shared<PageCaptureService>(framework::AppFolders::documents(),
                                                    std::chrono::system_clock::now,
                                                    shell::DiagnosticLogger::printToStdout);
    },
    Lifetime::keepAlive);

const framework::state::NotifierProvider<WebConstatNotifier> webConstatProvider("webConstatProvider",
                                                                                Lifetime::keepAlive);

} // namespace quorvantis::web_capture
