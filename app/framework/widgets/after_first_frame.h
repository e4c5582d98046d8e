#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace quorvantis::framework {

// Runs callback once, from the event loop, after the first frame that paints widget; never when the
// widget was removed (or deleted) before that. Owned by the widget.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWidget& widget, std::function<void()> callback);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_widget;
    std::function<void()> m_callback;
    bool m_painted = false;
};

} // namespace quorvantis::framework
