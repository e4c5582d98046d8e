/*
 * Lays a styled label along the bottom of its host and removes it when a single-shot timer ends or
 * a newer message arrives. showOn dismisses the visible bar before it builds the next, and the bar
 * follows the host's resizes through an event filter.
 */
#include "navigation/snack_bar.h"

#include <QEvent>

namespace quorvantis::framework {

namespace {
// The style sheet's selector spells out this same name, so the two must change together.
constexpr char kObjectName[] = "snackBar";
constexpr int kMargin = 16;
} // namespace

SnackBar::SnackBar(QWidget& host, const QString& message, const Options& options)
    : QLabel(&host)
    , m_host(host) {
    setObjectName(kObjectName);
    setTextFormat(Qt::PlainText);
    setText(message);
    setWordWrap(true);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#snackBar { background: %1; color: %2; border-radius: 8px; padding: 14px 16px; }")
            .arg(options.background.name(QColor::HexArgb), options.foreground.name(QColor::HexArgb)));
    host.installEventFilter(this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnackBar::dismiss);
    m_timer.start(options.duration);
}

SnackBar* SnackBar::showOn(QWidget& host, const QString& message, const Options& options) {
    if (SnackBar* shown = current(host)) {
        shown->dismiss();
    }
    auto* bar = new SnackBar(host, message, options);
    // Its padding comes from the style sheet, which only counts in its size once polished.
    bar->ensurePolished();
    bar->place();
    bar->show();
    bar->raise();
    return bar;
}

SnackBar* SnackBar::current(const QWidget& host) {
    for (auto* bar : host.findChildren<SnackBar*>(kObjectName, Qt::FindDirectChildrenOnly)) {
        // A dismissed bar is hidden at once but stays a child of the host until its deferred
        // deletion runs, so hidden ones are skipped.
        if (bar->isVisible()) {
            return bar;
        }
    }
    return nullptr;
}

void SnackBar::dismiss() {
    m_timer.stop();
    m_host.removeEventFilter(this);
    hide();
    deleteLater();
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_host && event->type() == QEvent::Resize) {
        place();
    }
    return QLabel::eventFilter(watched, event);
}

void SnackBar::place() {
    const int width = m_host.width() - 2 * kMargin;
    // heightForWidth gives -1 when the height does not depend on the width; the size hint then
    // decides. A host 400 wide gives a bar of 368.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry(kMargin, m_host.height() - height - kMargin, width, height);
}

} // namespace quorvantis::framework
