#pragma once

#include "widgets/card.h"

namespace quorvantis::framework {

// A card that acts as one button: a click, Space or Enter on it emits tapped(). Labels inside pass the
// mouse on to it; a child that takes the mouse itself (selectable text) keeps its clicks.
class TappableCard : public Card {
    Q_OBJECT

public:
    explicit TappableCard(const QString& objectName, QWidget* parent = nullptr);

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace quorvantis::framework
