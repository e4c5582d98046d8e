#pragma once

#include "workspaces/models/workspace_member.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace quorvantis::workspaces {

class WorkspaceMemberRow;

// The members one under the other, each row as tall as the others, the list as tall as all of them. Rows
// are made from the first down to a viewport below what the page around the list shows, and kept once
// made: a page of hundreds of members makes the few it shows. Made from the first, every row before one in
// view is there for Shift+Tab, and the viewport below it for Tab, which scrolls the page on. The list
// follows the viewport of the scroll area it sits in (or the window): scrolling, a resize or a move makes
// the rows then in view.
class WorkspaceMemberList : public QWidget {
    Q_OBJECT

public:
    // What one row shows: the member, whether it is the caller and whether the caller manages it.
    struct Entry {
        WorkspaceMember member;
        bool isMe = false;
        bool manageable = false;

        bool operator==(const Entry&) const = default;
    };
    // Makes the row of an entry as a child of parent.
    using MakeRow = std::function<WorkspaceMemberRow*(const Entry&, QWidget* parent)>;

    explicit WorkspaceMemberList(MakeRow makeRow, QWidget* parent = nullptr);

    // Rows whose entry is unchanged are kept, in the new order; those of members gone or changed go.
    void setEntries(std::vector<Entry> entries);
    int count() const { return int(m_entries.size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The widget whose bounds decide what can be seen: the scroll area's viewport, else the window.
    QWidget* seenThrough() const;
    void watchAncestors();
    // How many rows, from the first, the list needs now.
    int neededRows() const;
    void makeNeededRows();
    WorkspaceMemberRow* makeRow(int index);
    void placeRow(WorkspaceMemberRow* row, int index);
    // Tab goes through the rows' controls in the list's order, from the row at index on.
    void chainFocusFrom(int index);

    MakeRow m_makeRow;
    std::vector<Entry> m_entries;
    // The rows made, for the first entries in order.
    std::vector<WorkspaceMemberRow*> m_rows;
    // The ancestors up to that viewport, whose moves and resizes shift the list in view.
    std::vector<QPointer<QWidget>> m_watched;
    int m_rowMinimumWidth = 0;
};

} // namespace quorvantis::workspaces
