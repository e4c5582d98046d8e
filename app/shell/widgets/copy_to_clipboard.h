#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

namespace quorvantis::framework {
class OverlayToast;
}

namespace quorvantis::shell {

// Puts text on the system clipboard as plain text, then confirms with message in the copied toast of
// the overlay above context (in context's text direction). Without an overlay the text is still
// copied. Throws an AppException when the clipboard does not take the text; no toast is shown then.
// A desktop has no haptic feedback to give.
QCoro::Task<> copyToClipboard(QWidget& context, QString text, QString message);

// Shows a CopiedToast with message for 1.8 s, at once in place of the toast shown before, and
// announces the message to assistive technologies.
void showCopiedToast(framework::OverlayToast& overlay, const QString& message, Qt::LayoutDirection direction);

} // namespace quorvantis::shell
