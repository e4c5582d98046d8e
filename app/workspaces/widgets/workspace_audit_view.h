#pragma once

#include <QWidget>
#include <vector>

namespace quorvantis::workspaces {

class WorkspaceAuditModel;

// Every row of the audit model, drawn as two lines (the sentence, then the actor and the time) with a
// thin line between rows, as tall as all of them: the page that holds it scrolls. Only the rows in
// view are drawn, so thousands of entries cost one pass of text measuring per width.
class WorkspaceAuditView : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceAuditView(const WorkspaceAuditModel& model, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // The row's top and height at the current width.
    QRect rowRect(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void measure(int width) const;
    void takeAdvances();

    const WorkspaceAuditModel& m_model;
    // Each sentence's width on one line, taken once per delivery: most rows fit one line at any width
    // the page gives, so a new width measures only the others again.
    std::vector<int> m_advances;
    // The rows' tops at m_measuredWidth, with the total height last.
    mutable std::vector<int> m_tops;
    mutable int m_measuredWidth = -1;
    struct MeasuredLayout {
        int width;
        std::vector<int> tops;
    };
    // The last widths measured, oldest first.
    mutable std::vector<MeasuredLayout> m_layouts;
};

} // namespace quorvantis::workspaces
