/*
 * Opens the new notarisation page when onboarding has left that request in secure storage. Both
 * public functions pass their arguments to one routine, which reads the entry, removes it and
 * pushes the page. The layout may disappear during either storage call, so the guard made at the
 * start is asked again after each wait.
 */
#include "shell/onboarding/consume_pending_first_action.h"

#include "errors/error_text_form.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/onboarding/onboarding_entries.h"
#include "shell/store/secure_storage_provider.h"
#include "tasks/mounted_guard.h"

#include <QWidget>
#include <optional>

namespace quorvantis::shell {

namespace {

QCoro::Task<> consumePendingFirstAction(framework::state::ProviderContainer& container, QWidget& layout,
                                        framework::Navigator::PageFactory newNotarisation) {
    const framework::MountedGuard guard(&layout);
    framework::SecureStorage& storage = *container.read(secureStorageProvider);
    const QString key = QString::fromLatin1(OnboardingEntries::kPendingFirstAction);
    try {
        const std::optional<QString> pending = co_await storage.read(key);
        // An empty optional differs from every string, so a missing entry ends here as well. If
        // the layout has gone, the entry is not removed and a later layout can still act on it.
        if (pending != QLatin1String(OnboardingEntries::kNotarisationAction) || !guard.mounted()) {
            co_return;
        }
        // Deleted before anything opens, so a second layout that looks later finds nothing.
        co_await storage.remove(key);
    } catch (const std::exception& error) {
        // The home stays as it is; the entry is tried again by the next home layout.
        DiagnosticLogger::printToStdout(QStringLiteral("[ONBOARDING] Action de départ illisible : ") +
                                        framework::errorTextForm(error));
        co_return;
    }
    // The removal was awaited too, and layout must not be touched once it has gone. The entry is
    // already deleted by now, so in that case the page is not opened later either.
    if (!guard.mounted()) {
        co_return;
    }
    if (auto* navigator = framework::Navigator::of(&layout)) {
        navigator->push(newNotarisation());
    }
}

} // namespace

QCoro::Task<> consumePendingFirstActionDesktop(framework::state::ProviderContainer& container,
                                               QWidget& layout,
                                               framework::Navigator::PageFactory newNotarisation) {
    co_await consumePendingFirstAction(container, layout, std::move(newNotarisation));
}

QCoro::Task<> consumePendingFirstActionMobile(framework::state::ProviderContainer& container, QWidget& layout,
                                              framework::Navigator::PageFactory newNotarisation) {
    co_await consumePendingFirstAction(container, layout, std::move(newNotarisation));
}

} // namespace quorvantis::shell
