#include "shell/root/app_root.h"

#include "localisation/localisation.h"
#include "navigation/overlay_toast.h"
#include "shell/root/root_gate_layer.h"
#include "sizing/adaptive_sizing_provider.h"
#include "sizing/frame_size_watcher.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "theme/app_theme.h"
#include "tree/tree_attachment.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::shell {

namespace {

constexpr framework::TreeAttachment<AppRoot> kAttachment("_qv_app_root");
constexpr framework::AdaptiveSizing::Options kSizingOptions{.minTextAdapt = true, .splitScreenMode = true};

} // namespace

AppRoot::AppRoot(framework::state::ProviderContainer& container, framework::Localisation& localisation,
                 const QString& fontsFolder, framework::Navigator::PageFactory home, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(localisation)
    , m_home(std::move(home))
    , m_frame(new QWidget(this)) {
    setObjectName(QStringLiteral("appRoot"));
    setWindowTitle(QString::fromLatin1(title));
    m_frame->setObjectName(QStringLiteral("appFrame"));
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // The overlay that every screen's toast appears in, over the application's frame.
    new framework::OverlayToast(*m_frame);
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        framework::AppTheme::apply(*application, fontsFolder);
    }
    kAttachment.attach(*this, this);
    m_container.attachTo(*this);
    m_localisation.attachTo(*this);
    applyLanguage();
    // Made once everything above is reachable from the frame: a cover may be built at once.
    m_gateLayer = new RootGateLayer(m_container, m_localisation, m_frame);
    frameLayout->addWidget(m_gateLayer);
    buildApplication();
    new framework::FrameSizeWatcher(*this, [this](QSize windowSize) { resized(windowSize); });
}

void AppRoot::setLanguage(const QString& code) {
    m_localisation.setLanguage(code);
    applyLanguage();
    buildApplication();
    m_gateLayer->rebuildCover();
}

AppRoot* AppRoot::of(const QObject* object) {
    return kAttachment.find(object);
}

void AppRoot::paintEvent(QPaintEvent*) {
    if (m_frame->geometry() != rect()) {
        QPainter(this).fillRect(rect(), backdrop);
    }
}

void AppRoot::resized(QSize windowSize) {
    m_designFrame = computeDesignFrame(windowSize);
    const framework::AdaptiveSizing sizing(m_designFrame.frameSize, m_designFrame.designSize, kSizingOptions);
    auto& controller = m_container.notifier(framework::adaptiveSizingProvider);
    if (controller.state() != sizing) {
        controller.setState(sizing);
    }
    placeFrame();
}

// The old navigator may be the caller's own ancestor (the language menu lives in the home screen), so
// it is only marked removed here and deleted once control is back in the event loop.
void AppRoot::buildApplication() {
    if (m_navigator) {
        framework::MountedGuard::markRemoved(*m_navigator);
        m_navigator->hide();
        m_navigator->deleteLater();
    }
    m_navigator = new framework::Navigator(m_home, m_gateLayer);
    m_gateLayer->setContent(m_navigator);
}

void AppRoot::applyLanguage() {
    const Qt::LayoutDirection direction = m_localisation.layoutDirection();
    setLayoutDirection(direction);
    setLocale(m_localisation.locale());
    // Dialogs and other top-level windows take the application's direction, not their parent's.
    QGuiApplication::setLayoutDirection(direction);
}

void AppRoot::placeFrame() {
    const QSize frameSize = m_designFrame.frameSize.toSize();
    const int left = (width() - frameSize.width()) / 2;
    m_frame->setGeometry(QRect(QPoint(left, 0), frameSize));
    update();
}

} // namespace quorvantis::shell

#include "moc_app_root.cpp"
