#pragma once

#include "notarisation/screens/new_notarisation_layout_inputs.h"
#include "notarisation/screens/new_notarisation_view_state.h"
#include "state/widget_ref.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QVBoxLayout;

namespace quorvantis::billing {
struct BillingInfo;
}

namespace quorvantis::framework {
class Localisation;

} // namespace quorvantis::framework

namespace quorvantis::notarisation {

class AnchoringTypeOptions;
class ConsoleOverlay;
class ImportZone;
class NotarisationConsolePanel;
class NotarisationCostPanel;

// The new-notarisation page from 1024 px of width: the form with the picked files on the left six
// tenths, the anchoring, the vault quota and the cost on a dark right column, and the console panel
// over both while a notarisation runs. It shows the screen's state and keeps none of it.
class NewNotarisationDesktopLayout : public QWidget {
    Q_OBJECT

public:
    NewNotarisationDesktopLayout(framework::state::ProviderContainer& container,
                                 NewNotarisationLayoutInputs inputs, QWidget* parent = nullptr);
    ~NewNotarisationDesktopLayout() override;

    void render(const NewNotarisationViewState& state);
    // Shows the messages of the invalid fields; true when none is.
    bool validateForm();

    ImportZone* importZone() const { return m_importZone; }
    NotarisationConsolePanel* consolePanel() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* formColumn();
    QWidget* settingsColumn();
    void refresh();
    void renderFiles();
    QWidget* fileRow(int index, const QString& path);

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    NewNotarisationLayoutInputs m_inputs;
    NewNotarisationViewState m_state;
    std::unique_ptr<billing::BillingInfo> m_billing;
    QWidget* m_body = nullptr;
    ImportZone* m_importZone = nullptr;
    QLabel* m_filesHeading = nullptr;
    QVBoxLayout* m_fileRows = nullptr;
    // The paths the file rows were made for.
    QStringList m_rowsShown;
    QLineEdit* m_title = nullptr;
    QLabel* m_titleError = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_passwordError = nullptr;
    AnchoringTypeOptions* m_options = nullptr;
    QWidget* m_storage = nullptr;
    QLabel* m_quota = nullptr;
    QProgressBar* m_quotaBar = nullptr;
    QWidget* m_projection = nullptr;
    QLabel* m_projectionText = nullptr;
    NotarisationCostPanel* m_cost = nullptr;
    ConsoleOverlay* m_console = nullptr;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::notarisation
