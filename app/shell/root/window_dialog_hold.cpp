/*
 * Hides the dialogs and bottom sheets opened over a window, except those opened from inside the
 * exempt widget, and brings them back on release. hold() sweeps those already visible, then an
 * application-wide event filter catches later ones. Each goes into m_held with a connection to its
 * closing signal, so one closed in the meantime is forgotten and not shown again.
 */
#include "shell/root/window_dialog_hold.h"

#include "navigation/bottom_sheet.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <algorithm>
#include <utility>

namespace quorvantis::shell {

// As a child of the exempt widget, the hold is deleted along with it.
WindowDialogHold::WindowDialogHold(QWidget& exempt)
    : QObject(&exempt)
    , m_exempt(exempt) {}

WindowDialogHold::~WindowDialogHold() {
    if (m_holding) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

void WindowDialogHold::hold() {
    if (m_holding) {
        return;
    }
    m_holding = true;
    const QList<QWidget*> widgets = m_exempt.window()->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // A dialog its owner had already hidden is not recorded, so release() does not open it.
        if (isDialog(*widget) && !widget->isHidden() && beneath(*widget)) {
            hideDialog(widget);
        }
    }
    // Dialogs that open while held, whichever widget opens them.
    QCoreApplication::instance()->installEventFilter(this);
}

void WindowDialogHold::release() {
    if (!m_holding) {
        return;
    }
    // The flag and the filter go before anything is shown; otherwise the returning dialogs would
    // be caught again, and hides still queued would take effect.
    m_holding = false;
    QCoreApplication::instance()->removeEventFilter(this);
    // The list is emptied before the walk, so code run by a show cannot change it under the loop.
    // Raising in the order held puts the last one on top.
    for (Held& held : std::exchange(m_held, {})) {
        disconnect(held.closed);
        if (held.widget) {
            held.widget->show();
            held.widget->raise();
        }
    }
}

bool WindowDialogHold::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (isDialog(*widget) && beneath(*widget)) {
            // Hidden once its showing is over: hiding from inside the show event leaves the native
            // window shown.
            QMetaObject::invokeMethod(
                this,
                [this, shown = QPointer<QWidget>(widget)] {
                    // The call runs later, when the hold may be over or the dialog deleted, hidden
                    // or already recorded; a second entry for the same widget would repeat its
                    // connection.
                    if (m_holding && shown && !shown->isHidden() &&
                        std::none_of(m_held.begin(), m_held.end(),
                                     [&](const Held& held) { return held.widget == shown; })) {
                        hideDialog(shown);
                    }
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool WindowDialogHold::isDialog(const QWidget& widget) {
    // A dialog embedded as an ordinary child does not count, while a bottom sheet counts whether
    // or not it is a window.
    return (widget.isWindow() && qobject_cast<const QDialog*>(&widget) != nullptr) ||
           qobject_cast<const framework::BottomSheet*>(&widget) != nullptr;
}

// Opened over a widget of the held window (through any chain of dialogs) and outside the exempt widget.
bool WindowDialogHold::beneath(const QWidget& widget) const {
    const QWidget* window = m_exempt.window();
    for (const QObject* object = widget.parent(); object != nullptr; object = object->parent()) {
        // Tested on the way up because the exempt widget lies inside the window: a dialog of the
        // cover page meets it first and stays visible. A dialog without a parent reaches neither
        // and is left alone.
        if (object == &m_exempt) {
            return false;
        }
        if (object == window) {
            return true;
        }
    }
    return false;
}

void WindowDialogHold::hideDialog(QWidget* widget) {
    QMetaObject::Connection closed;
    const auto forgetIt = [this, widget] {
        forget(widget);
    };
    // QDialog does not emit finished on a plain hide(), so hiding it here is not mistaken for
    // closing it.
    if (auto* dialog = qobject_cast<QDialog*>(widget)) {
        closed = connect(dialog, &QDialog::finished, this, forgetIt);
    } else if (auto* sheet = qobject_cast<framework::BottomSheet*>(widget)) {
        closed = connect(sheet, &framework::BottomSheet::closed, this, forgetIt);
    }
    m_held.push_back({widget, closed});
    widget->hide();
}

// A dialog closed while hidden stays closed.
void WindowDialogHold::forget(const QWidget* widget) {
    const auto it =
        std::find_if(m_held.begin(), m_held.end(), [&](const Held& held) { return held.widget == widget; });
    if (it != m_held.end()) {
        disconnect(it->closed);
        m_held.erase(it);
    }
}

} // namespace quorvantis::shell
