/*
 * Answers the engine's requests without asking the user: navigation is put to NavigationPolicy,
 * and the handlers connected at construction refuse permissions, file access and protocol
 * registration. Console messages are compared with a list of awaited lines; a match is emitted as
 * a signal and the rest go on to the base class.
 */
#include "capture_page.h"

#include "navigation_policy.h"
#include "new_window_page.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

namespace quorvantis::runner {

CapturePage::CapturePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    // Otherwise a link of an unknown scheme, clicked, goes to the desktop's handler for it.
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    denyPermissions();
}

void CapturePage::expectConsoleLine(const QString& line) {
    // Each call awaits one occurrence: a text added once is reported once, and a repeat of it is
    // logged as usual.
    m_expectedLines.append(line);
}

void CapturePage::denyPermissions() {
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
}

bool CapturePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    return NavigationPolicy::allows(url, isMainFrame);
}

QWebEnginePage* CapturePage::createWindow(WebWindowType) {
    // The new page is a child of this one and deletes itself once it is sent to an address other
    // than about:blank; one that never is lives as long as this page.
    return new NewWindowPage(*this);
}

void CapturePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                           int line, const QString& source) {
    if (m_expectedLines.removeOne(message)) {
        emit consoleLineSeen(message);
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

} // namespace quorvantis::runner

#include "moc_capture_page.cpp"
