#pragma once

#include <QFrame>
#include <QTimer>
#include <chrono>

namespace quorvantis::framework {

// A panel that reports a press held on it for half a second (a desktop's long press).
class LongPressFrame : public QFrame {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kHoldTime{500};

    explicit LongPressFrame(const QString& objectName, QWidget* parent = nullptr);

signals:
    void longPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QTimer m_hold;
};

} // namespace quorvantis::framework
