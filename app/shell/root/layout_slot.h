#pragma once

#include <QWidget>
#include <functional>

namespace quorvantis::shell {

// One child of a ResponsiveLayout whose content lives only while the width shows it: built when the slot
// comes on screen, dropped (and marked removed for late work of its own) when the other child takes its
// place. Hiding the whole page keeps it.
class LayoutSlot : public QWidget {
    Q_OBJECT

public:
    LayoutSlot(const QString& objectName, std::function<QWidget*()> build, QWidget* parent = nullptr);

    // The content now built, or null.
    QWidget* built() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::function<QWidget*()> m_build;
};

} // namespace quorvantis::shell
