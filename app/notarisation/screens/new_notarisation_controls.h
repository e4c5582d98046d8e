#pragma once

#include "notarisation/screens/new_notarisation_layout_inputs.h"
#include "notarisation/screens/new_notarisation_view_state.h"

#include <QObject>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace quorvantis::framework {
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::notarisation {

class AnchoringTypeOptions;
class ConsoleOverlay;
class ImportZone;
class NotarisationConsolePanel;
class NotarisationCostPanel;
struct NotarisationCostSummary;

// The controls both new-notarisation layouts arrange: the title bar, the import zone, the three fields
// with their captions and messages, the anchoring choice, the cost panel and the console laid over the
// page while a notarisation runs. They call the screen's operations, ignore the pointer while a
// notarisation runs and are drawn from the screen's state; a layout only places them. Named with the
// layout's prefix ("newNotarisationDesktop", "newNotarisationMobile") + "ImportZone", "Title",
// "TitleError", "Description", "Password", "PasswordError", "Anchoring" and "CostPanel".
class NewNotarisationControls : public QObject {
public:
    enum class Form { desktop, mobile };

    // page is the layout that will hold the controls; captions are labelPixelSize high.
    NewNotarisationControls(Form form, framework::state::ProviderContainer& container,
                            NewNotarisationLayoutInputs inputs, QWidget& page, int labelPixelSize);

    QWidget* appBar() const { return m_appBar; }
    ImportZone* importZone() const { return m_importZone; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLineEdit* title() const { return m_title; }
    QLabel* titleError() const { return m_titleError; }
    QLabel* descriptionLabel() const { return m_descriptionLabel; }
    QPlainTextEdit* description() const { return m_description; }
    QLabel* passwordLabel() const { return m_passwordLabel; }
    QLineEdit* password() const { return m_password; }
    QLabel* passwordError() const { return m_passwordError; }
    AnchoringTypeOptions* options() const { return m_options; }
    NotarisationCostPanel* costPanel() const { return m_cost; }
    NotarisationConsolePanel* consolePanel() const;

    // The console covers area, a part of the page, while a notarisation runs; called once, before render.
    void coverWithConsole(QWidget& area);
    void render(const NewNotarisationViewState& state, const NotarisationCostSummary& summary);
    // Shows the messages of the invalid fields; true when none is.
    bool validateForm();

private:
    const framework::Localisation& m_localisation;
    framework::state::ProviderContainer& m_container;
    Form m_form;
    NewNotarisationLayoutInputs m_inputs;
    QWidget& m_page;
    bool m_processing = false;
    QWidget* m_appBar;
    ImportZone* m_importZone;
    QLabel* m_titleLabel;
    QLineEdit* m_title;
    QLabel* m_titleError;
    QLabel* m_descriptionLabel;
    QPlainTextEdit* m_description;
    QLabel* m_passwordLabel;
    QLineEdit* m_password;
    QLabel* m_passwordError;
    AnchoringTypeOptions* m_options;
    NotarisationCostPanel* m_cost;
    ConsoleOverlay* m_console = nullptr;
};

} // namespace quorvantis::notarisation
