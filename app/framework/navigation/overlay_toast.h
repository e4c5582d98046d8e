#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

class QWidget;

namespace quorvantis::framework {

// The one toast of the application: a short confirmation over the window that never takes clicks.
// Showing a toast removes the current one at once and cancels its timer, so no timer can remove a
// newer toast.
class OverlayToast : public QObject {
public:
    explicit OverlayToast(QWidget& overlay);

    // content is shown centred near the bottom of the overlay until duration passes or another toast
    // replaces it.
    void show(QWidget* content, std::chrono::milliseconds duration);
    QWidget* current() const { return m_current; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeCurrent();
    void place();

    QWidget& m_overlay;
    QPointer<QWidget> m_current;
    QTimer m_timer;
};

} // namespace quorvantis::framework
