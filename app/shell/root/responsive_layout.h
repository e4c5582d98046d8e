#pragma once

#include <QWidget>

namespace quorvantis::shell {

// Shows desktopChild when it is given 1024 px of width or more, else mobileChild, and decides again on
// every resize. Both children stay alive (and keep their state) while the other is shown.
class ResponsiveLayout : public QWidget {
    Q_OBJECT

public:
    static constexpr int desktopMinimumWidth = 1024;

    // Takes ownership of both children.
    ResponsiveLayout(QWidget* mobileChild, QWidget* desktopChild, QWidget* parent = nullptr);

    QWidget* mobileChild() const { return m_mobileChild; }
    QWidget* desktopChild() const { return m_desktopChild; }
    QWidget* current() const;

    QSize sizeHint() const override;
    // The narrow layout is the smallest this can be drawn at.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* m_mobileChild;
    QWidget* m_desktopChild;
};

} // namespace quorvantis::shell
