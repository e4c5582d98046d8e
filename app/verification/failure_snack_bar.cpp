/*
 * Awaits a task on behalf of a widget and turns a std::exception from it into a snack bar, so the
 * failure does not reach the awaiting caller.
 */
#include "verification/failure_snack_bar.h"

#include "errors/error_text_form.h"
#include "localisation/localisation.h"
#include "navigation/snack_bar.h"
#include "tasks/mounted_guard.h"
#include "theme/palette.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace quorvantis::verification {

// localisation and key are not copied and must stay valid until work has ended.
QCoro::Task<> runShowingFailure(QWidget& host, const framework::Localisation& localisation,
                                QCoro::Task<> work, const char* key) {
    // Both guards are taken before the wait, because host may be destroyed while work is
    // suspended.
    const framework::MountedGuard guard(&host);
    const QPointer<QWidget> shown(&host);
    std::optional<QString> failure;
    try {
        co_await std::move(work);
    } catch (const std::exception& error) {
        failure = framework::errorTextForm(error);
    }
    if (failure && guard.mounted() && shown) {
        framework::SnackBar::showOn(
            *shown->window(), localisation.tr(key, {{QStringLiteral("e"), *failure}}),
            {std::chrono::milliseconds(4000), framework::Palette::failedRed, framework::Palette::white});
    }
}

} // namespace quorvantis::verification
