#pragma once

#include "notarisation/screens/new_notarisation_layout_inputs.h"
#include "notarisation/screens/new_notarisation_view_state.h"
#include "state/widget_ref.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace quorvantis::billing {
struct BillingInfo;
}

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

class AnchoringTypeOptions;
class ConsoleOverlay;
class ImportZone;
class NotarisationConsolePanel;
class NotarisationCostPanel;

// The new-notarisation page below 1024 px of width: one scrolling column with the import zone (a count
// and a total, no list and no removal), the form, the anchoring choice and the cost panel; no storage
// box. Lengths and fonts follow the adaptive sizing. It shows the screen's state and keeps none of it.
class NewNotarisationMobileLayout : public QWidget {
    Q_OBJECT

public:
    NewNotarisationMobileLayout(framework::state::ProviderContainer& container,
                                NewNotarisationLayoutInputs inputs, QWidget* parent = nullptr);
    ~NewNotarisationMobileLayout() override;

    void render(const NewNotarisationViewState& state);
    // Shows the messages of the invalid fields; true when none is.
    bool validateForm();

    ImportZone* importZone() const { return m_importZone; }
    NotarisationConsolePanel* consolePanel() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* form();
    void refresh();

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    NewNotarisationLayoutInputs m_inputs;
    NewNotarisationViewState m_state;
    std::unique_ptr<billing::BillingInfo> m_billing;
    QWidget* m_body = nullptr;
    ImportZone* m_importZone = nullptr;
    QLineEdit* m_title = nullptr;
    QLabel* m_titleError = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_passwordError = nullptr;
    AnchoringTypeOptions* m_options = nullptr;
    NotarisationCostPanel* m_cost = nullptr;
    ConsoleOverlay* m_console = nullptr;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::notarisation
