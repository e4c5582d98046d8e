#pragma once

#include <QObject>
#include <QSize>
#include <functional>

class QWidget;

namespace quorvantis::framework {

// Calls back with a widget's size at once and after every resize, for as long as both exist.
class FrameSizeWatcher : public QObject {
public:
    FrameSizeWatcher(QWidget& frame, std::function<void(QSize)> resized);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QSize)> m_resized;
};

} // namespace quorvantis::framework
