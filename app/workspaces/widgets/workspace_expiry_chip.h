#pragma once

#include <QAbstractButton>
#include <functional>

namespace quorvantis::workspaces {

// A choice chip of an invite's lifetime. Whether it reads as chosen is asked again each time it is
// drawn, since that depends on the time now: a gold border on pale gold when chosen, grey otherwise.
class WorkspaceExpiryChip : public QAbstractButton {
    Q_OBJECT

public:
    using Selected = std::function<bool()>;

    WorkspaceExpiryChip(const QString& objectName, const QString& label, Selected selected,
                        QWidget* parent = nullptr);

    // As drawn now.
    bool isSelectedNow() const { return m_selected(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Selected m_selected;
};

} // namespace quorvantis::workspaces
