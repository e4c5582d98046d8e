#pragma once

#include "platform/web_view_controller.h"

#include <QString>
#include <QWidget>
#include <optional>

class QProgressBar;

namespace quorvantis::framework {
class WebView;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::web_capture {

// The identity every capture's browser presents to the sites it visits.
inline constexpr char captureUserAgent[] =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 "
    "Safari/605.1.15 Quorvantis/1.0";

// The capture screen's embedded browser, blank at start and made with captureUserAgent, with a thin gold
// bar over its top edge while a page loads.
class CaptureWebView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLoadingBarHeight = 3;

    explicit CaptureWebView(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    void setLoading(bool loading);
    framework::WebView* view() const { return m_view; }

signals:
    void created(framework::WebViewController* controller);
    void loadStarted(std::optional<QString> url);
    void loadFinished(std::optional<QString> url, bool succeeded);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    framework::WebView* m_view;
    QProgressBar* m_loading;
};

} // namespace quorvantis::web_capture
