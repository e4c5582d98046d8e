/*
 * Runs the life of the window that the engine's view fills. createWindow places it while still
 * hidden and returns what onCreated answers; revealWindow shows it later and corrects its size for
 * the frame. destroyWindow runs onDestroyed once per creation, guarded by m_created. The dark or
 * light look arrives asynchronously from the desktop portal, first as the answer to a Read call
 * and then as change signals, and both paths end in setDarkTitleBar.
 */
#include "top_level_window.h"

#include "quorvantis/engine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>
#include <xcb/xcb.h>

namespace quorvantis::runner {

namespace {

constexpr auto kPortalService = "org.freedesktop.portal.Desktop";
constexpr auto kPortalPath = "/org/freedesktop/portal/desktop";
constexpr auto kPortalSettings = "org.freedesktop.portal.Settings";
constexpr auto kAppearance = "org.freedesktop.appearance";
constexpr auto kColorScheme = "color-scheme";
constexpr uint kPreferDark = 1;

// Scales each screen's geometry by its own pixel ratio before testing the point: 1280x720 at the
// origin with ratio 1.5 covers 1920x1080. No distance is measured, so a point on no screen gives
// the primary screen.
QScreen* screenNearest(QPoint physicalPoint) {
    for (auto* screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect physical(screen->geometry().topLeft() * ratio, screen->geometry().size() * ratio);
        if (physical.contains(physicalPoint)) {
            return screen;
        }
    }
    return QGuiApplication::primaryScreen();
}

// The portal wraps the value in one or two variants depending on its version.
uint unwrapUint(QVariant value) {
    // A value wrapped once more takes one more turn of the loop. What is not a number ends as 0,
    // which counts as not dark.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value.toUInt();
}

} // namespace

// While the base is being destroyed, the virtual onDestroyed resolves to this class's empty one,
// so a derived class with cleanup of its own must call destroyWindow from its own destructor.
TopLevelWindow::~TopLevelWindow() {
    destroyWindow();
}

bool TopLevelWindow::createWindow(const QString& title, QPoint origin, QSize size) {
    destroyWindow();
    QScreen* screen = screenNearest(origin);
    // At 144 DPI the scale is 1.5 and 1280x720 becomes 1920x1080 physical pixels. Qt takes
    // device-independent ones, so a pixel ratio of 1.5 turns that back into 1280x720, while a
    // ratio of 1 keeps 1920x1080.
    const double scale = QvGetDpiForMonitor(screen) / 96.0;
    // Physical pixels, each product truncated toward zero.
    const QRect physical(static_cast<int>(origin.x() * scale), static_cast<int>(origin.y() * scale),
                         static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale));
    const qreal ratio = screen->devicePixelRatio();
    setScreen(screen);
    setWindowTitle(title);
    setGeometry(QRect(QPoint(int(physical.x() / ratio), int(physical.y() / ratio)),
                      QSize(int(physical.width() / ratio), int(physical.height() / ratio))));
    m_outerSize = size.isValid() ? geometry().size() : QSize();
    // Set before onCreated, so that destroyWindow still runs onDestroyed after a failed onCreated.
    m_created = true;
    applyTitleBarTheme();
    QDBusConnection::sessionBus().connect(kPortalService, kPortalPath, kPortalSettings, "SettingChanged",
                                          this, SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    return onCreated();
}

void TopLevelWindow::destroyWindow() {
    if (!m_created) {
        return;
    }
    // Cleared first, so a nested or later call returns at once.
    m_created = false;
    onDestroyed();
    hide();
}

void TopLevelWindow::attachChildContent(QWidget* content) {
    m_childContent = content;
    if (layout() == nullptr) {
        auto* fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->setSpacing(0);
    }
    content->setParent(this);
    layout()->addWidget(content);
    content->show();
    setFocusProxy(content);
    content->setFocus();
}

bool TopLevelWindow::revealWindow() {
    const bool wasVisible = isVisible();
    showNormal();
    // The size asked for is the outer one: take the window manager's frame, if any, off the client.
    const QSize frame = frameGeometry().size() - geometry().size();
    // A window that was already visible keeps its present size. With an outer size of 1280x720 and
    // a frame of 2x30, the client becomes 1278x690.
    if (!wasVisible && m_outerSize.isValid() && !frame.isEmpty() && frame != QSize(0, 0)) {
        resize(m_outerSize - frame);
    }
    if (m_childContent != nullptr) {
        m_childContent->setFocus();
    }
    return wasVisible;
}

QRect TopLevelWindow::clientArea() const {
    const qreal ratio = screen() != nullptr ? screen()->devicePixelRatio() : 1.0;
    return QRect(QPoint(0, 0), (QSizeF(size()) * ratio).toSize());
}

void TopLevelWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Asked before the window's content, and with it whatever decides the code, goes away.
    const int code = exitCode();
    destroyWindow();
    // main turns off Qt's own quit on the last closed window, so this call is what ends the event
    // loop.
    if (m_quitWhenClosed) {
        QCoreApplication::exit(code);
    }
}

void TopLevelWindow::applyTitleBarTheme() {
    auto message = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, "Read");
    message << QString::fromLatin1(kAppearance) << QString::fromLatin1(kColorScheme);
    // The call does not block and fails after 2000 ms without an answer. Watcher and handler are
    // tied to this window, so a late answer cannot reach a deleted one.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // No portal or no such setting: the title bar keeps the look the window manager gives it.
        if (!reply.isError()) {
            setDarkTitleBar(unwrapUint(reply.value().variant()) == kPreferDark);
        }
    });
}

void TopLevelWindow::onPortalSettingChanged(const QString& group, const QString& key,
                                            const QDBusVariant& value) {
    if (group == QLatin1String(kAppearance) && key == QLatin1String(kColorScheme)) {
        setDarkTitleBar(unwrapUint(value.variant()) == kPreferDark);
    }
}

void TopLevelWindow::setDarkTitleBar(bool dark) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Without an X11 connection, as on Wayland, there is no window property to set.
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    static constexpr char kProperty[] = "_GTK_THEME_VARIANT";
    const auto cookie = xcb_intern_atom(connection, 0, std::strlen(kProperty), kProperty);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (atom == nullptr) {
        return;
    }
    const QByteArray variant = dark ? "dark" : "light";
    // The window manager reads this hint of the X window to draw a dark or light frame.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(winId()), atom->atom,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(variant.size()), variant.constData());
    // xcb only queues the request, so without the flush the change could wait for later traffic.
    // The atom reply was allocated by xcb and is the caller's to free.
    xcb_flush(connection);
    std::free(atom);
}

} // namespace quorvantis::runner

#include "moc_top_level_window.cpp"
