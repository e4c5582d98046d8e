#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QDBusVariant;

namespace quorvantis::runner {

// The runner's one top-level window: created hidden at a DPI-scaled place and size, holding a single
// child (the engine's view) over its whole client area, following the desktop's light or dark setting,
// and ending the event loop with its exit code when closed if asked to.
class TopLevelWindow : public QWidget {
    Q_OBJECT
public:
    TopLevelWindow() = default;
    ~TopLevelWindow() override;

    // origin and size are logical pixels at 96 DPI; the size is the outer size of the window.
    bool createWindow(const QString& title, QPoint origin, QSize size);
    void destroyWindow();
    void attachChildContent(QWidget* content);
    void setQuitWhenClosed(bool quitWhenClosed) { m_quitWhenClosed = quitWhenClosed; }
    // Shows the window; returns whether it was visible before.
    bool revealWindow();
    // The client area in physical pixels.
    QRect clientArea() const;
    // What the process ends with when this window closes and ends the event loop.
    virtual int exitCode() const { return 0; }

protected:
    virtual bool onCreated() { return true; }
    virtual void onDestroyed() {}
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void applyTitleBarTheme();
    void setDarkTitleBar(bool dark);

    bool m_quitWhenClosed = false;
    bool m_created = false;
    QPointer<QWidget> m_childContent;
    QSize m_outerSize;
};

} // namespace quorvantis::runner
