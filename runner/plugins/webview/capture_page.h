#pragma once

#include <QWebEnginePage>

namespace quorvantis::runner {

// The page of a capture's browser: navigation follows NavigationPolicy, every permission a page asks for
// is denied, a new window opens in this page, and addresses of unknown schemes are never handed to the
// desktop. Console lines that the host waits for are reported instead of logged.
class CapturePage : public QWebEnginePage {
    Q_OBJECT
public:
    CapturePage(QWebEngineProfile* profile, QObject* parent);

    // Lines equal to this text are reported through consoleLineSeen rather than logged.
    void expectConsoleLine(const QString& line);

signals:
    void consoleLineSeen(const QString& line);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    void denyPermissions();

    QStringList m_expectedLines;
};

} // namespace quorvantis::runner
