/*
 * Keeps at most one current console panel, driven by two inputs: update brings the state of the
 * run, and the event filter reports changes to the widgets. Both lead to apply, which creates or
 * drops the panel, while moves and resizes only call place.
 */
#include "notarisation/widgets/console_overlay.h"

#include "localisation/localisation_provider.h"
#include "sizing/adaptive_sizing_provider.h"
#include "state/provider_container.h"

#include <QEvent>
#include <QWidget>

namespace quorvantis::notarisation {

// The layout owns this object. area must lie inside layout, as mapTo requires, and the container
// and lines must outlive the overlay.
ConsoleOverlay::ConsoleOverlay(QWidget& layout, QWidget& area, NotarisationConsolePanel::Form form,
                               framework::state::ProviderContainer& container, ConsoleLineStream& lines)
    : QObject(&layout)
    , m_layout(layout)
    , m_area(area)
    , m_form(form)
    , m_container(container)
    , m_lines(lines) {
    m_layout.installEventFilter(this);
    m_area.installEventFilter(this);
}

void ConsoleOverlay::update(bool isProcessing, const QString& currentStep, double progress) {
    m_processing = isProcessing;
    m_step = currentStep;
    m_progress = progress;
    apply();
}

void ConsoleOverlay::apply() {
    // The responsive layout hides the layout it does not show.
    const bool shown = m_processing && !m_layout.isHidden();
    // isHidden() stays false when only an ancestor is hidden, so the panel can be made before the
    // window appears.
    if (shown && m_panel == nullptr) {
        m_panel =
            new NotarisationConsolePanel(m_form, *m_container.read(framework::localisationProvider), m_lines,
                                         m_container.read(framework::adaptiveSizingProvider), &m_layout);
        place();
        m_panel->show();
    } else if (!shown && m_panel != nullptr) {
        // Deleted once the lines already on their way have reached it.
        m_panel->hide();
        m_panel->deleteLater();
        // Cleared at once, so a new run can create its own panel while the old one awaits
        // deletion.
        m_panel = nullptr;
    }
    if (m_panel != nullptr) {
        m_panel->setStep(m_step, m_progress);
    }
}

void ConsoleOverlay::place() {
    if (m_panel != nullptr) {
        m_panel->setGeometry(QRect(m_area.mapTo(&m_layout, QPoint(0, 0)), m_area.size()));
        m_panel->raise();
    }
}

bool ConsoleOverlay::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
        place();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // Showing or hiding area alone does not affect the panel.
        if (watched == &m_layout) {
            apply();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvantis::notarisation
