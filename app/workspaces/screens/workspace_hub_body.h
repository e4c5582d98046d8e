#pragma once

#include "state/widget_ref.h"
#include "workspaces/screens/workspace_hub_card.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::workspaces {

class WorkspaceHubOpening;

// The hub's list as workspaceProvider gives it: loading, the error, the empty state with its create and
// join buttons, or one card per workspace in the notifier's order.
class WorkspaceHubBody : public QWidget {
    Q_OBJECT

public:
    using OnOpen = std::function<void(const QString& workspaceId)>;

    WorkspaceHubBody(framework::state::ProviderContainer& container, WorkspaceHubCard::Form form,
                     const WorkspaceHubOpening& opening, OnOpen onOpen, QWidget* parent = nullptr);

private:
    QWidget* buildEmpty();
    void render();
    void showList(const std::vector<WorkspaceModel>& workspaces);

    const framework::Localisation& m_texts;
    const WorkspaceHubCard::Form m_form;
    const WorkspaceHubOpening& m_opening;
    OnOpen m_onOpen;
    QStackedWidget* m_states;
    QWidget* m_loading;
    QLabel* m_error;
    QWidget* m_empty;
    QScrollArea* m_listPage;
    QVBoxLayout* m_cards;
    std::optional<std::vector<WorkspaceModel>> m_shown;
    // Last: its subscriptions end before the widgets they update.
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::workspaces
