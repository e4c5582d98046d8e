#pragma once

#include "notarisation/screens/new_notarisation_controls.h"
#include "notarisation/screens/new_notarisation_layout_inputs.h"
#include "notarisation/screens/new_notarisation_view_state.h"

#include <QWidget>

namespace quorvantis::notarisation {

// What both new-notarisation layouts are to the screen: a page that arranges one set of controls,
// drawn from the screen's state; the layout keeps none of that state. A layout adds only the parts
// that its width alone shows.
class NewNotarisationLayout : public QWidget {
public:
    void render(const NewNotarisationViewState& state, const NotarisationCostSummary& summary);
    // Shows the messages of the invalid fields; true when none is.
    bool validateForm() { return m_controls->validateForm(); }

    ImportZone* importZone() const { return m_controls->importZone(); }
    NotarisationConsolePanel* consolePanel() const { return m_controls->consolePanel(); }

protected:
    NewNotarisationLayout(NewNotarisationControls::Form form, framework::state::ProviderContainer& container,
                          const NewNotarisationLayoutInputs& inputs, int labelPixelSize, QWidget* parent);

    // The parts of this layout alone, drawn after the controls.
    virtual void renderParts(const NewNotarisationViewState& state,
                             const NotarisationCostSummary& summary) = 0;
    void paintEvent(QPaintEvent* event) override;

    const framework::Localisation& localisation() const { return m_localisation; }
    NewNotarisationControls& controls() const { return *m_controls; }

private:
    const framework::Localisation& m_localisation;
    NewNotarisationControls* m_controls;
};

} // namespace quorvantis::notarisation
