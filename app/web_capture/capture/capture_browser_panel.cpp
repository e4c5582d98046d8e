/*
 * Connects the navigation bar, browser, capture strip and finalize bar to the screen state they
 * share. Page events are written into that state and announced with its changed signal, which
 * comes back here to update the capture button and the loading display. Back and forward act
 * directly on the browser's controller, while submitting an address, capturing and finalizing are
 * passed on as signals for the owner to handle. Captures take another path: they arrive through
 * render from the constat's state.
 */
#include "web_capture/capture/capture_browser_panel.h"

#include "platform/web_view_controller.h"
#include "web_capture/capture/capture_navigation_bar.h"
#include "web_capture/capture/capture_strip.h"
#include "web_capture/capture/capture_web_view.h"
#include "web_capture/capture/finalize_bar.h"
#include "web_capture/capture/web_constat_screen_state.h"
#include "widgets/text_controller.h"

#include <QUrl>
#include <QVBoxLayout>
#include <utility>

namespace quorvantis::web_capture {

CaptureBrowserPanel::CaptureBrowserPanel(framework::state::ProviderContainer& container,
                                         const framework::Localisation& localisation,
                                         WebConstatScreenState& screen, QWidget* parent)
    : QWidget(parent)
    , m_screen(screen)
    , m_navigation(new CaptureNavigationBar(localisation, *screen.urlController))
    , m_webView(new CaptureWebView(container))
    , m_strip(new CaptureStrip())
    , m_finalize(new FinalizeBar(localisation, *screen.titleController)) {
    setObjectName(QStringLiteral("webConstatBrowserPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_navigation);
    column->addWidget(m_webView, 1);
    column->addWidget(m_strip);
    column->addWidget(m_finalize);
    // Starts hidden so that no empty strip shows before the first render.
    m_strip->hide();

    // The controller is filled in only when the browser reports that it was created, so a click
    // before that does nothing.
    connect(m_navigation, &CaptureNavigationBar::backRequested, this, [this] {
        if (m_screen.webViewController != nullptr) {
            m_screen.webViewController->goBack();
        }
    });
    connect(m_navigation, &CaptureNavigationBar::forwardRequested, this, [this] {
        if (m_screen.webViewController != nullptr) {
            m_screen.webViewController->goForward();
        }
    });
    connect(m_navigation, &CaptureNavigationBar::addressSubmitted, this,
            &CaptureBrowserPanel::addressSubmitted);
    connect(m_navigation, &CaptureNavigationBar::captureRequested, this,
            &CaptureBrowserPanel::captureRequested);
    connect(m_finalize, &FinalizeBar::finalizeRequested, this, &CaptureBrowserPanel::finalizeRequested);
    connect(m_webView, &CaptureWebView::created, this, [this](framework::WebViewController* controller) {
        m_screen.webViewController = controller;
        emit m_screen.changed();
    });
    connect(m_webView, &CaptureWebView::loadStarted, this,
            [this](const std::optional<QString>& url) { pageEvent(true, url); });
    connect(m_webView, &CaptureWebView::loadFinished, this,
            [this](const std::optional<QString>& url, bool succeeded) { pageEvent(false, url, succeeded); });
    // Runs on each change, whoever made it, so code that alters the screen state must emit changed
    // for the capture button and loading display to follow.
    connect(&m_screen, &WebConstatScreenState::changed, this, [this] {
        m_navigation->setCapturing(m_screen.isCapturing);
        m_webView->setLoading(m_screen.isPageLoading);
    });
    // changed reports later changes only; a capture already running when the panel is built has to
    // be copied in here.
    m_navigation->setCapturing(m_screen.isCapturing);
}

void CaptureBrowserPanel::render(const WebConstatState& state) {
    m_strip->setCaptures(state.captures, state.screenshots);
    m_strip->setVisible(!state.captures.empty());
    m_finalize->render(static_cast<int>(state.captures.size()));
}

// Handles both ends of a load. A start leaves succeeded at its default of true, which clears the
// failure mark of the previous page. A missing url becomes an empty string, and that empties the
// address field too.
void CaptureBrowserPanel::pageEvent(bool loading, const std::optional<QString>& url, bool succeeded) {
    m_screen.isPageLoading = loading;
    m_screen.pageLoadFailed = !succeeded;
    m_screen.currentUrl = url.value_or(QString());
    // A load, also one from a link or a redirect, replaces whatever was being typed.
    m_screen.urlController->setText(m_screen.currentUrl);
    // Emitted before loadEnded, so directly connected listeners have seen the new page state by
    // the time loadFailed reaches the owner.
    emit m_screen.changed();
    if (!loading) {
        loadEnded(succeeded);
    }
}

void CaptureBrowserPanel::loadEnded(bool succeeded) {
    // The end of the load of the completed address, and not of an earlier page's, ends the attempt.
    QString httpsTried;
    if (!m_screen.httpsTriedAddress.isEmpty() &&
        QUrl(m_screen.currentUrl).host() == QUrl(m_screen.httpsTriedAddress).host()) {
        // Taking the address out also clears it, on success as well as failure, so a later failure
        // on the same host is not blamed on the added scheme.
        httpsTried = std::exchange(m_screen.httpsTriedAddress, QString());
    }
    if (!succeeded) {
        emit loadFailed(m_screen.currentUrl, httpsTried);
    }
}

} // namespace quorvantis::web_capture

#include "moc_capture_browser_panel.cpp"
