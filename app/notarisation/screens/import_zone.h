#pragma once

#include <QWidget>

class QLabel;
class QPropertyAnimation;

namespace quorvantis::notarisation {

// The rounded box a user clicks to pick files: an icon and two centred lines. On the desktop it lights up
// (a thicker gold border, a tinted background, a gold icon) while the pointer is over it, over 200 ms.
// It accepts no dragged files.
class ImportZone : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double highlight READ highlight WRITE setHighlight)

public:
    static constexpr int hoverAnimationMs = 200;

    ImportZone(const QString& objectName, bool hoverEffect, QWidget* parent = nullptr);

    void setLines(const QString& first, const QString& second);
    // While inert a click does nothing.
    void setInert(bool inert) { m_inert = inert; }
    bool hovered() const { return m_hovered; }
    double highlight() const { return m_highlight; }
    void setHighlight(double highlight);
    QLabel* firstLine() const { return m_first; }
    QLabel* secondLine() const { return m_second; }

signals:
    void clicked();
    void hoveredChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);

    bool m_hoverEffect;
    bool m_inert = false;
    bool m_hovered = false;
    double m_highlight = 0.0;
    QLabel* m_icon;
    QLabel* m_first;
    QLabel* m_second;
    QPropertyAnimation* m_animation;
};

} // namespace quorvantis::notarisation
