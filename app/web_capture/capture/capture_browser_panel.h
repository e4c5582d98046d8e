#pragma once

#include "web_capture/models/web_constat_state.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace quorvantis::framework {
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::web_capture {

class CaptureNavigationBar;
class CaptureStrip;
class CaptureWebView;
class FinalizeBar;
class WebConstatScreenState;

// The second step's panel: the navigation bar, the browser, the strip of captures (once there is one)
// and the finalize bar. Its browser lives as long as the panel; the page events it reports go into the
// screen's state.
class CaptureBrowserPanel : public QWidget {
    Q_OBJECT

public:
    CaptureBrowserPanel(framework::state::ProviderContainer& container,
                        const framework::Localisation& localisation, WebConstatScreenState& screen,
                        QWidget* parent = nullptr);

    void render(const WebConstatState& state);

    CaptureWebView* webView() const { return m_webView; }

signals:
    void addressSubmitted();
    void captureRequested();
    void finalizeRequested();
    // A load ended on the engine's error page; httpsTried is the address the field completed with
    // "https://" when that was the load that failed, else empty.
    void loadFailed(const QString& url, const QString& httpsTried);

private:
    void loadEnded(bool succeeded);
    void pageEvent(bool loading, const std::optional<QString>& url, bool succeeded = true);

    WebConstatScreenState& m_screen;
    CaptureNavigationBar* m_navigation;
    CaptureWebView* m_webView;
    CaptureStrip* m_strip;
    FinalizeBar* m_finalize;
};

} // namespace quorvantis::web_capture
