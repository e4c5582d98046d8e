#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace quorvantis::engine {

// The engine's view: the native child the runner places in its window. It holds the module's root view
// and reports frames: a frame is the root view painted once, on screen or, while the window is still
// hidden, into an offscreen image.
class EngineView : public QWidget {
public:
    explicit EngineView(QSize size);

    void attachRootView(QWidget* root);
    QWidget* rootView() const { return m_root; }
    void requestFrame();
    void addNextFrameCallback(std::function<void()> callback);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void produceFrame();
    void frameDone();

    QPointer<QWidget> m_root;
    std::vector<std::function<void()>> m_nextFrameCallbacks;
    bool m_frameQueued = false;
    bool m_frameDonePending = false;
};

} // namespace quorvantis::engine
