#pragma once

#include "notarisation/screens/new_notarisation_layout.h"

namespace quorvantis::notarisation {

// The new-notarisation page below 1024 px of width: one scrolling column with the import zone (a count
// and a total, no list and no removal), the form, the anchoring choice and the cost panel; no storage
// box. Lengths and fonts follow the adaptive sizing.
class NewNotarisationMobileLayout : public NewNotarisationLayout {
    Q_OBJECT

public:
    NewNotarisationMobileLayout(framework::state::ProviderContainer& container,
                                const NewNotarisationLayoutInputs& inputs, QWidget* parent = nullptr);

protected:
    void renderParts(const NewNotarisationViewState& state, const NotarisationCostSummary& summary) override;

private:
    QWidget* form(framework::state::ProviderContainer& container);
};

} // namespace quorvantis::notarisation
