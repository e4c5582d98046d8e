#pragma once

#include <QObject>
#include <QString>

namespace quorvantis::framework {
class TextController;
class WebViewController;
} // namespace quorvantis::framework

namespace quorvantis::web_capture {

// What the capture screen itself keeps, beside the capture state: the browser's controller, the address
// and title fields, the last address the browser reported and the view's flags. Lives as long as the
// screen; whoever changes a field calls changed() afterwards.
class WebConstatScreenState : public QObject {
    Q_OBJECT

public:
    explicit WebConstatScreenState(QObject* parent = nullptr);

    // Set by the browser's creation event; cleared when that browser goes.
    framework::WebViewController* webViewController = nullptr;
    framework::TextController* const urlController;
    framework::TextController* const titleController;
    QString currentUrl;
    bool isCapturing = false;
    bool isPageLoading = false;
    // The last load failed: the browser shows the engine's error page, which is no capture.
    bool pageLoadFailed = false;
    // The address the field completed with "https://" and loaded, until that load ends.
    QString httpsTriedAddress;
    bool showPassword = false;
    bool showConfirmPassword = false;

signals:
    void changed();
};

} // namespace quorvantis::web_capture
