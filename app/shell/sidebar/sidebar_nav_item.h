#pragma once

#include "shell/sidebar/sidebar_glyph.h"

#include <QAbstractButton>
#include <QVariantAnimation>
#include <functional>

namespace quorvantis::shell {

// One clickable entry of the desktop sidebar: its icon and text, gold while selected, lighter while the
// mouse is over it. A click (or Space while it has the focus) runs onTap.
class SidebarNavItem : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 12;
    static constexpr int iconSize = 20;
    static constexpr int animationMs = 150;

    SidebarNavItem(SidebarGlyph icon, const QString& label, bool selected, std::function<void()> onTap,
                   QWidget* parent = nullptr);

    SidebarGlyph icon() const { return m_icon; }
    QString label() const { return text(); }
    bool selected() const { return m_selected; }
    bool hovered() const { return m_hovered; }

    // What is drawn now, on the way to the state's colours while the change animates.
    QColor background() const;
    QColor border() const;
    // The state's colours themselves, once any change has finished.
    QColor targetBackground() const;
    QColor targetBorder() const;
    QColor iconColour() const;
    QColor labelColour() const;
    const QVariantAnimation& animation() const { return m_animation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    SidebarGlyph m_icon;
    bool m_selected;
    bool m_hovered = false;
    std::function<void()> m_onTap;
    // The background and border drawn now, and where the animation started from.
    QColor m_background;
    QColor m_border;
    QColor m_fromBackground;
    QColor m_fromBorder;
    QVariantAnimation m_animation;
};

} // namespace quorvantis::shell
