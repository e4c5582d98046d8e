#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

namespace quorvantis::framework {

// The grip at the top of a bottom sheet: dragging it down far enough closes the sheet it is in, without
// a result.
class SheetDragHandle : public QWidget {
    Q_OBJECT

public:
    // How far down the grip must be dragged before the sheet closes.
    static constexpr int kCloseDistance = 48;

    SheetDragHandle(const QString& objectName, const QString& accessibleName, QWidget* parent = nullptr);

    // The grip's width and colour; 40 pixels in the light border's grey unless set.
    void setGrip(qreal width, QColor colour);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<qreal> m_pressedAt;
    qreal m_gripWidth = 40;
    QColor m_gripColour;
};

} // namespace quorvantis::framework
