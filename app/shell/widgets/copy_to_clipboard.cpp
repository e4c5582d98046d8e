#include "shell/widgets/copy_to_clipboard.h"

#include "errors/app_exception.h"
#include "navigation/overlay_toast.h"
#include "shell/widgets/copied_toast.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <memory>

namespace quorvantis::shell {

namespace {

constexpr std::chrono::milliseconds kToastDuration{1800};

// The MIME entry by which KDE's clipboard manager (and others that follow it) leaves a text out of its
// history.
constexpr char kPasswordManagerHint[] = "x-kde-passwordManagerHint";

// Lives on the clipboard until a secret's time there is up, then clears it unless other text was copied
// since.
class SecretOnClipboard : public QObject {
public:
    SecretOnClipboard(QClipboard& clipboard, QString text, framework::TimerSource& timers)
        : QObject(&clipboard)
        , m_clipboard(clipboard)
        , m_text(std::move(text)) {
        m_pending = timers.start(kSensitiveLifetime, [this] {
            if (m_clipboard.text(QClipboard::Clipboard) == m_text) {
                m_clipboard.clear(QClipboard::Clipboard);
            }
            deleteLater();
        });
    }

private:
    QClipboard& m_clipboard;
    QString m_text;
    std::unique_ptr<framework::TimerSource::Pending> m_pending;
};

} // namespace

QCoro::Task<> copyToClipboard(QWidget& context, QString text, QString message,
                              CopyToClipboardOptions options) {
    const QPointer<framework::OverlayToast> overlay = framework::OverlayToast::of(&context);
    const Qt::LayoutDirection direction = context.layoutDirection();

    QClipboard* clipboard = QGuiApplication::clipboard();
    if (options.sensitive) {
        auto* data = new QMimeData;
        data->setText(text);
        data->setData(QString::fromLatin1(kPasswordManagerHint), QByteArrayLiteral("secret"));
        clipboard->setMimeData(data, QClipboard::Clipboard);
    } else {
        clipboard->setText(text, QClipboard::Clipboard);
    }
    // The platform reports no failure of its own: a clipboard that did not take the text still
    // offers what it held before (or another owner's text).
    if (clipboard->text(QClipboard::Clipboard) != text) {
        throw framework::AppException(QStringLiteral("Impossible de copier dans le presse-papiers."));
    }
    if (options.sensitive) {
        new SecretOnClipboard(*clipboard, text, *options.timers);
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
