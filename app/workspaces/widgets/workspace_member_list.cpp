/*
 * Stacks fixed-height rows by plain arithmetic instead of a layout, and makes them lazily from the
 * top down. m_rows[i] belongs to m_entries[i], and m_rows may be the shorter of the two; placing,
 * reuse and the tab chain rest on that pairing. Showing, moving or resizing the list, or an
 * ancestor up to the viewport, leads to makeNeededRows(), which appends the rows now due.
 * setEntries() is the one place that removes rows.
 */
#include "workspaces/widgets/workspace_member_list.h"

#include "workspaces/widgets/workspace_member_row.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHash>
#include <algorithm>

namespace quorvantis::workspaces {

namespace {

// The controls of a row that Tab stops at, in the row's order.
std::vector<QWidget*> memberRowTabStops(const WorkspaceMemberRow& row) {
    // findChildren follows the order in which children were parented, so this is the visual order
    // as long as a row adds its controls in that order.
    std::vector<QWidget*> stops;
    for (QWidget* child : row.findChildren<QWidget*>()) {
        if ((child->focusPolicy() & Qt::TabFocus) != 0) {
            stops.push_back(child);
        }
    }
    return stops;
}

} // namespace

WorkspaceMemberList::WorkspaceMemberList(MakeRow makeRow, QWidget* parent)
    : QWidget(parent)
    , m_makeRow(std::move(makeRow)) {
    setObjectName(QStringLiteral("workspaceMemberList"));
    // Fixed makes a layout keep to sizeHint()'s height, which counts the rows not made yet, so the
    // scroll range is right from the start.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize WorkspaceMemberList::sizeHint() const {
    return {m_rowMinimumWidth, count() * WorkspaceMemberRow::kHeight};
}

// Old rows are looked up by uid and reused only if the whole entry is equal. With 20 rows made, 12
// needed and 15 new entries, min(15, max(20, 12)) gives 15 rows.
void WorkspaceMemberList::setEntries(std::vector<Entry> entries) {
    if (entries == m_entries) {
        return;
    }
    const std::vector<Entry> previousEntries = std::exchange(m_entries, std::move(entries));
    std::vector<WorkspaceMemberRow*> previousRows = std::exchange(m_rows, {});
    QHash<QString, std::size_t> previousAt;
    for (std::size_t index = 0; index < previousRows.size(); ++index) {
        previousAt.insert(previousEntries[index].member.uid, index);
    }
    // As many rows as before, or as now show, whichever is more.
    const std::size_t made =
        std::min(m_entries.size(), std::max(previousRows.size(), std::size_t(neededRows())));
    // Starts again from zero so the list can become narrower once its widest row is gone.
    m_rowMinimumWidth = 0;
    for (std::size_t index = 0; index < made; ++index) {
        const Entry& entry = m_entries[index];
        const auto found = previousAt.find(entry.member.uid);
        WorkspaceMemberRow* row = nullptr;
        if (found != previousAt.end() && previousEntries[*found] == entry) {
            // Leaving nullptr behind spares the row from the delete loop below, and erasing the
            // uid keeps a second entry with the same uid from taking the same row.
            row = std::exchange(previousRows[*found], nullptr);
            previousAt.erase(found);
        } else {
            row = makeRow(int(index));
        }
        placeRow(row, int(index));
        m_rows.push_back(row);
        m_rowMinimumWidth = std::max(m_rowMinimumWidth, row->minimumSizeHint().width());
    }
    for (WorkspaceMemberRow* gone : previousRows) {
        delete gone;
    }
    // Kept rows may have changed places, so the whole chain is set again.
    chainFocusFrom(0);
    updateGeometry();
}

WorkspaceMemberRow* WorkspaceMemberList::makeRow(int index) {
    WorkspaceMemberRow* row = m_makeRow(m_entries[std::size_t(index)], this);
    // A child created after its parent was shown stays hidden until it is shown itself.
    row->show();
    return row;
}

void WorkspaceMemberList::placeRow(WorkspaceMemberRow* row, int index) {
    row->setGeometry(0, index * WorkspaceMemberRow::kHeight, width(), WorkspaceMemberRow::kHeight);
}

QWidget* WorkspaceMemberList::seenThrough() const {
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        const auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
        if (area != nullptr && area->viewport() == widget) {
            return widget;
        }
    }
    return window();
}

// With the list's top scrolled 112 above a viewport 600 high, seenBottom is 112 + 1200 = 1312, and
// rounding up by 56 gives 24 rows. A list still far below the view gives a negative number,
// clamped to 0.
int WorkspaceMemberList::neededRows() const {
    const QWidget* bounds = seenThrough();
    // The bottom of what can be seen, in the list's coordinates, and a viewport further.
    const int seenBottom = mapFrom(bounds, QPoint(0, 0)).y() + 2 * bounds->height();
    const int rows = (seenBottom + WorkspaceMemberRow::kHeight - 1) / WorkspaceMemberRow::kHeight;
    return std::clamp(rows, 0, count());
}

void WorkspaceMemberList::makeNeededRows() {
    const int from = int(m_rows.size());
    const int needed = neededRows();
    if (needed <= from) {
        return;
    }
    const int minimumWidth = m_rowMinimumWidth;
    for (int index = from; index < needed; ++index) {
        WorkspaceMemberRow* row = makeRow(index);
        placeRow(row, index);
        m_rows.push_back(row);
        m_rowMinimumWidth = std::max(m_rowMinimumWidth, row->minimumSizeHint().width());
    }
    chainFocusFrom(from);
    // Height depends on the entry count alone, so new rows matter to the parent layout only when
    // they widen the list.
    if (m_rowMinimumWidth != minimumWidth) {
        updateGeometry();
    }
}

void WorkspaceMemberList::chainFocusFrom(int index) {
    QWidget* previous = nullptr;
    // Looks back past rows without a tab stop, such as one with a plain badge and no revoke
    // button, to find the control to link from.
    for (int before = index - 1; before >= 0 && previous == nullptr; --before) {
        const std::vector<QWidget*> stops = memberRowTabStops(*m_rows[std::size_t(before)]);
        previous = stops.empty() ? nullptr : stops.back();
    }
    for (std::size_t at = std::size_t(index); at < m_rows.size(); ++at) {
        for (QWidget* stop : memberRowTabStops(*m_rows[at])) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, stop);
            }
            previous = stop;
        }
    }
}

// Run at each show because reparenting hides a widget: by the time it is shown again its ancestors
// may differ. Old filters go first, and a QPointer is null for an ancestor already destroyed.
void WorkspaceMemberList::watchAncestors() {
    for (const QPointer<QWidget>& watched : m_watched) {
        if (watched) {
            watched->removeEventFilter(this);
        }
    }
    m_watched.clear();
    const QWidget* bounds = seenThrough();
    // Each ancestor's move shifts the list in view: scrolling moves the scroll area's widget.
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_watched.emplace_back(widget);
        if (widget == bounds) {
            break;
        }
    }
}

void WorkspaceMemberList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    watchAncestors();
    makeNeededRows();
}

bool WorkspaceMemberList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        makeNeededRows();
    }
    // The event is only observed; passing it to the base lets the ancestor handle it as usual.
    return QWidget::eventFilter(watched, event);
}

void WorkspaceMemberList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        placeRow(m_rows[index], int(index));
    }
    makeNeededRows();
}

void WorkspaceMemberList::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    makeNeededRows();
}

} // namespace quorvantis::workspaces

#include "moc_workspace_member_list.cpp"
