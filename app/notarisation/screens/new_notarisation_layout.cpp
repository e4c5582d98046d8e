/*
 * Passes one state and one cost summary to the shared controls, then to the parts of the concrete
 * layout, over a plain paper-coloured background.
 */
#include "notarisation/screens/new_notarisation_layout.h"

#include "localisation/localisation_provider.h"
#include "state/provider_container.h"
#include "theme/palette.h"

#include <QPainter>

namespace quorvantis::notarisation {

// The controls exist before the body of a derived constructor runs, so that body can arrange them
// at once.
NewNotarisationLayout::NewNotarisationLayout(NewNotarisationControls::Form form,
                                             framework::state::ProviderContainer& container,
                                             const NewNotarisationLayoutInputs& inputs, int labelPixelSize,
                                             QWidget* parent)
    : QWidget(parent)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_controls(new NewNotarisationControls(form, container, inputs, *this, labelPixelSize)) {}

void NewNotarisationLayout::render(const NewNotarisationViewState& state,
                                   const NotarisationCostSummary& summary) {
    m_controls->render(state, summary);
    // Second, so that what a layout sets on a shared control is what stays.
    renderParts(state, summary);
}

void NewNotarisationLayout::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), framework::Palette::paper);
}

} // namespace quorvantis::notarisation
