#include "shell/widgets/copy_to_clipboard.h"

#include "errors/app_exception.h"
#include "navigation/overlay_toast.h"
#include "shell/widgets/copied_toast.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <chrono>

namespace quorvantis::shell {

namespace {

constexpr std::chrono::milliseconds kToastDuration{1800};

} // namespace

QCoro::Task<> copyToClipboard(QWidget& context, QString text, QString message) {
    const QPointer<framework::OverlayToast> overlay = framework::OverlayToast::of(&context);
    const Qt::LayoutDirection direction = context.layoutDirection();

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    // The platform reports no failure of its own: a clipboard that did not take the text still
    // offers what it held before (or another owner's text).
    if (clipboard->text(QClipboard::Clipboard) != text) {
        throw framework::AppException(QStringLiteral("Impossible de copier dans le presse-papiers."));
    }
    if (overlay) {
        showCopiedToast(*overlay, message, direction);
    }
    co_return;
}

void showCopiedToast(framework::OverlayToast& overlay, const QString& message,
                     Qt::LayoutDirection direction) {
    auto* toast = new CopiedToast(message, direction);
    overlay.show(toast, kToastDuration);
    // Qt 6.4 has no announcement event; an alert on the toast makes screen readers read its name.
    QAccessibleEvent alert(toast, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace quorvantis::shell
