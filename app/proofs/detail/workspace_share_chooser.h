#pragma once

#include "state/async_value.h"
#include "state/widget_ref.h"
#include "workspaces/models/workspace_state.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;

namespace quorvantis::framework {
class CircularProgressIndicator;
class Localisation;
} // namespace quorvantis::framework

namespace quorvantis::proofs {

// The workspace a proof is shared into on save, chosen from the signed-in user's workspaces as the
// workspace provider lists them now: a ring while they load, the error, a note when there is none, else
// a drop-down that has no entry for "no workspace".
class WorkspaceShareChooser : public QWidget {
    Q_OBJECT

public:
    using Chosen = std::function<void(const QString& workspaceId)>;

    WorkspaceShareChooser(framework::state::ProviderContainer& container,
                          const framework::Localisation& localisation, Chosen onChosen,
                          QWidget* parent = nullptr);

    void present(const std::optional<QString>& selectedWorkspaceId);

private:
    void follow(const framework::state::AsyncValue<workspaces::WorkspaceState>& value);

    const framework::Localisation& m_localisation;
    Chosen m_onChosen;
    framework::CircularProgressIndicator* m_loading;
    QLabel* m_error;
    QWidget* m_empty;
    QComboBox* m_choice;
    std::optional<QString> m_selected;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::proofs
