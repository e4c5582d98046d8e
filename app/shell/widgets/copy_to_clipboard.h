#pragma once

#include "tasks/timer_source.h"

#include <QCoroTask>
#include <QString>
#include <chrono>

class QWidget;

namespace quorvantis::framework {
class OverlayToast;
}

namespace quorvantis::shell {

struct CopyToClipboardOptions {
    // A secret (a recovery phrase, an archive password): marked for clipboard managers as one they should
    // not keep, and taken off the clipboard after kSensitiveLifetime unless other text was copied since.
    bool sensitive = false;
    framework::TimerSource* timers = &framework::TimerSource::qt();
};

// How long a sensitive text stays on the clipboard.
inline constexpr std::chrono::seconds kSensitiveLifetime{60};

// Puts text on the system clipboard as plain text, then confirms with message in the copied toast of
// the overlay above context (in context's text direction). Without an overlay the text is still
// copied. Throws an AppException when the clipboard does not take the text; no toast is shown then.
// A desktop has no haptic feedback to give.
QCoro::Task<> copyToClipboard(QWidget& context, QString text, QString message,
                              CopyToClipboardOptions options = {});

// Shows a CopiedToast with message for 1.8 s, at once in place of the toast shown before, and
// announces the message to assistive technologies.
void showCopiedToast(framework::OverlayToast& overlay, const QString& message, Qt::LayoutDirection direction);

} // namespace quorvantis::shell
